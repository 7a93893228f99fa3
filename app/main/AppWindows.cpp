// The windows are complete types only here, where their owners are made and
// destroyed; everyone else sees the forward declarations.
#include "AppWindows.h"

#include "about_pellar.h"
#include "add_edit.h"
#include "del_database.h"
#include "del_user.h"
#include "error_message.h"
#include "insert_password.h"
#include "new_database.h"
#include "out_message.h"
#include "print.h"
#include "rename_table.h"
#include "search.h"
#include "settings.h"

AppWindows::AppWindows() = default;
AppWindows::~AppWindows() = default;
