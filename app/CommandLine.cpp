/*
 * Turns the argument list into one TCommandLine by a single pass from left to right. Each action
 * option fills a fresh record that becomes the result, while the scale is gathered apart from it,
 * so '--scale' may stand before or after the action. The first problem found ends the pass with an
 * Invalid record carrying the text for the user; no arguments at all leave the default, Monitor.
 */
#include "app/CommandLine.h"

#include "platform/vcl/Display.h"

namespace {

TCommandLine Invalid(std::string error) {
    TCommandLine line;
    line.Action = TProgramAction::Invalid;
    line.Error = std::move(error);
    return line;
}

// The value of an option that takes one, as "--name VALUE" or "--name=VALUE"; advances `i` past
// a separate value. Empty when there is none.
std::string OptionValue(const std::vector<std::string>& arguments, std::size_t& i, const std::string& name) {
    const std::string& argument = arguments[i];
    // Relies on IsOption having matched first: the argument is then the bare name or has '=' right
    // after it. For "--scale=2" the name is 7 long, so the value starts at index 8; "--scale="
    // gives an empty string.
    if (argument != name) return argument.substr(name.size() + 1);
    return i + 1 < arguments.size() ? arguments[++i] : std::string();
}

bool IsOption(const std::string& argument, const std::string& name) {
    // Requiring the '=' keeps a longer word such as "--scaled" from matching; it ends as an
    // unknown option.
    return argument == name || argument.starts_with(name + "=");
}

// The value of --scale: 1 to 4, or 0 when it is anything else.
double ScaleValue(const std::string& text) {
    const std::optional<quorvel::user::Scale> scale = ParseDisplayScale(text.c_str());
    return scale ? scale->Value() : 0;
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    TCommandLine result;
    bool actionGiven = false;
    double scale = 0;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        TCommandLine next;
        if (IsOption(argument, "--scale")) {
            const std::string value = OptionValue(arguments, i, "--scale");
            if (value.empty()) return Invalid("option '--scale' needs a number from 1 to 4");
            if (scale != 0) return Invalid("option '--scale' given twice");
            scale = ScaleValue(value);
            // Refusing 0 here lets a non-zero scale mean "already given" in the checks before and
            // after.
            if (scale == 0)
                return Invalid("option '--scale' needs a number from 1 to 4, not '" + value + "'");
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            next.Action = TProgramAction::Help;
        } else if (argument == "--version") {
            next.Action = TProgramAction::Version;
        } else if (argument == "--list-drives") {
            next.Action = TProgramAction::ListDrives;
        } else if (IsOption(argument, "--snapshot")) {
            next.Action = TProgramAction::Snapshot;
            next.SnapshotFile = OptionValue(arguments, i, "--snapshot");
            if (next.SnapshotFile.empty()) return Invalid("option '--snapshot' needs a file name");
        } else if (IsOption(argument, "--autostart")) {
            next.Action = TProgramAction::Autostart;
            const std::string value = OptionValue(arguments, i, "--autostart");
            // A missing value arrives as an empty string and is refused here too.
            if (value != "on" && value != "off") return Invalid("option '--autostart' needs 'on' or 'off'");
            next.AutostartOn = value == "on";
        } else if (argument.starts_with("-")) {
            return Invalid("unknown option '" + argument + "'");
        } else {
            return Invalid("unexpected argument '" + argument + "'");
        }
        if (actionGiven) return Invalid("only one option at a time");
        actionGiven = true;
        result = next;
    }
    // Waits for the end of the loop, since the action may follow the scale: "--scale 2 --help" is
    // refused only here.
    if (scale != 0 && result.Action != TProgramAction::Monitor && result.Action != TProgramAction::Snapshot)
        return Invalid("option '--scale' goes only with the monitor or '--snapshot'");
    result.Scale = scale;
    return result;
}
