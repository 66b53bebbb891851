// The toolkit's exceptions and small text helpers.
#pragma once

#include <stdexcept>
#include <string>

// The one exception type of the toolkit; platform failures are raised as one of its kind.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

class EInvalidOperation : public Exception {
    using Exception::Exception;
};

class ERegistryException : public Exception {
    using Exception::Exception;
};

class EOutOfResources : public Exception {
    using Exception::Exception;
};

// printf-style formatting into a std::string; the format is always a literal of the caller's.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string IntToStr(long long value);
