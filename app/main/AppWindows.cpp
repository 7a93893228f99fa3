// The windows are complete types only here, where their owners are made and
// destroyed; everyone else sees the forward declarations.
#include "AppWindows.h"

#include "windows/about_pellar.h"
#include "windows/add_edit.h"
#include "windows/change_password.h"
#include "windows/del_database.h"
#include "windows/del_user.h"
#include "windows/error_message.h"
#include "windows/insert_password.h"
#include "windows/main.h"
#include "windows/new_database.h"
#include "windows/out_message.h"
#include "windows/password.h"
#include "windows/print.h"
#include "windows/rename_table.h"
#include "windows/search.h"
#include "windows/settings.h"

AppWindows::AppWindows() = default;
AppWindows::~AppWindows() = default;
