#pragma once
// The exception classes the engine raises. Nothing else leaves the library:
// the engine's own messages are Exception, file failures are EStreamError
// (and its kinds), the dataset framework's checks are EDatabaseError and bad
// number or date texts are EConvertError. Messages are UTF-8.
#include <stdexcept>
#include <string>

namespace store {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// File and stream failures.
class EStreamError : public Exception {
public:
    using Exception::Exception;
};
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EReadError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// The dataset framework's own errors ("No records", "Operation bei ...").
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// A text that is not a valid number or date.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// The framework's fixed texts.
namespace msg {
inline constexpr const char* NoRecords = "No records";
inline constexpr const char* DataSetEmpty = "Operation bei leerer Datenmenge nicht ausführbar";
inline constexpr const char* DataSetOpen = "Operation bei geöffneter Datenmenge nicht ausführbar";
inline constexpr const char* DataSetClosed = "Operation bei geschlossener Datenmenge nicht ausführbar";
inline constexpr const char* NotEditing = "Datenmenge befindet sich nicht im Edit- oder Insert-Modus";
inline constexpr const char* DataSetReadOnly = "Für eine schreibgeschützte Datenmenge nicht möglich";
inline constexpr const char* StreamRead = "Stream-Read-Fehler";
inline constexpr const char* StreamWrite = "Stream-Write-Fehler";
}  // namespace msg

}  // namespace store
