/*
 * Turns a command's typed arguments into option values and positional arguments, and prints the
 * help or the usage error. A command declares its options and arguments first and then calls
 * Parse, which has Tokens normalise the typed text, hands the options to CLI11 for their values,
 * and checks what is missing or too many. An empty result from Parse means the command goes on; a
 * number is the exit code to return. IsSet and Value look up an option by its first name and give
 * parsed values only after Parse.
 */
#include "cli_parser.h"

#include "cli_support.h"

#include "texglobals/text_encoding.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <utility>

namespace Cli {

namespace {

// An option as it is typed: "-o" for a one-letter name, "--tiles" otherwise.
std::string Typed(const std::string& name) {
    // The size is in bytes, so the single dash is for names of one ASCII letter.
    return (name.size() == 1 ? "-" : "--") + name;
}

// The name CLI11 knows an option by: its longest one.
std::string PlainName(const Option& option) {
    // There must be at least one name. The names "h" and "help" give "--help"; of two equally long
    // names the first is taken.
    return Typed(
        *std::max_element(option.names.begin(), option.names.end(),
                          [](const std::string& a, const std::string& b) { return a.size() < b.size(); }));
}

// The characters of UTF-8 text, each byte that is none taken as one.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> characters;
    for (std::size_t k = 0; k < text.size();) {
        char32_t code = 0;
        // At least one byte is taken each time, so the loop moves on even where no valid sequence
        // starts.
        const std::size_t length = std::max<std::size_t>(1, TexGlobals::Utf8SequenceAt(text, k, code));
        characters.push_back(text.substr(k, length));
        k += length;
    }
    return characters;
}

std::string Joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        text += (k == 0 ? "" : separator) + parts[k];
    }
    return text;
}

bool IsSpace(const std::string& character) {
    // Entries are whole characters as Characters returns them, so a space of several bytes matches
    // as one.
    static const std::vector<std::string> Spaces = {
        " ",        "\t",       "\n",           "\v",           "\f",          "\r",
        "\xC2\x85", "\xC2\xA0", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE3\x80\x80"};
    return std::find(Spaces.begin(), Spaces.end(), character) != Spaces.end();
}

// One entry of the help: its names in a column of width characters, the description
// broken into lines of at most 79 characters in all, at the last space that fits (or
// anywhere in a word longer than a line); a line break in it always breaks.
std::string HelpEntry(const std::string& names, std::size_t width, const std::string& text) {
    const std::vector<std::string> nameCharacters = Characters(names);
    std::size_t nameIndex = 0;
    // Cuts the next piece of at most width characters from the names, so long names continue in
    // the same column on the following lines. The padding counts characters rather than bytes,
    // which keeps the descriptions aligned when a name is not ASCII.
    const auto nextNames = [&](bool padded) {
        std::string section;
        std::size_t k = 0;
        for (; k < width && nameIndex < nameCharacters.size(); ++k) {
            section += nameCharacters[nameIndex++];
        }
        if (padded) {
            section.append(width - k, ' ');
        }
        return section;
    };
    const std::vector<std::string> description = Characters(text);
    const std::size_t length = description.size();
    // Two leading spaces, the names column and one space come off the 79: a width of 20 leaves 56.
    // The width must stay well below 76, or this unsigned subtraction wraps around; HelpText caps
    // it at 50.
    const std::size_t max = 79 - (2 + width + 1);
    std::string out;
    std::size_t lineStart = 0;
    std::ptrdiff_t lastBreakable = -1;
    std::size_t x = 0;
    for (std::size_t i = 0; i < length; ++i) {
        ++x;
        const std::string& c = description[i];
        if (IsSpace(c)) {
            lastBreakable = static_cast<std::ptrdiff_t>(i);
        }
        std::ptrdiff_t breakAt = -1;
        std::size_t nextLineStart = 0;
        // A line too long goes back to its last space, which is dropped. Without a space the word
        // is cut after the current character, and the end of the text flushes what is left. A line
        // break ends the line early.
        if (x > max && lastBreakable != -1) {
            breakAt = lastBreakable;
            nextLineStart = static_cast<std::size_t>(lastBreakable) + 1;
        } else if ((x > max - 1 && lastBreakable == -1) || i == length - 1) {
            breakAt = static_cast<std::ptrdiff_t>(i) + 1;
            nextLineStart = i + 1;
        } else if (c == "\n") {
            breakAt = static_cast<std::ptrdiff_t>(i);
            nextLineStart = i + 1;
        }
        if (breakAt != -1) {
            out += "  " + nextNames(true) + ' ';
            for (std::size_t k = lineStart; k < static_cast<std::size_t>(breakAt) && k < length; ++k) {
                out += description[k];
            }
            out += '\n';
            x = 0;
            lastBreakable = -1;
            lineStart = nextLineStart;
            if (lineStart < length && IsSpace(description[lineStart])) {
                ++lineStart; // no line starts with a space
            }
            i = lineStart;
        }
    }
    // Names can outlast the description, and an empty description never enters the loop above, so
    // the rest of the names is printed here, without padding.
    while (nameIndex < nameCharacters.size()) {
        out += "  " + nextNames(false) + '\n';
    }
    return out;
}

} // namespace

Option::Option(std::string name, std::string text, std::string value, std::string fallback)
    : Option(std::vector<std::string>{std::move(name)}, std::move(text), std::move(value),
             std::move(fallback)) {}

Option::Option(std::vector<std::string> allNames, std::string text, std::string value, std::string fallback)
    : names(std::move(allNames)), description(std::move(text)), valueName(std::move(value)),
      defaultValue(std::move(fallback)) {}

CliParser::CliParser(std::string usage, std::string description)
    : usage_(std::move(usage)), description_(std::move(description)) {
    // The help options must stay the first two entries, because Parse finds them as options_[0]
    // and options_[1].
    AddOption(Option(std::vector<std::string>{"h", "help"}, "Displays help on commandline options."));
    // --help-all, which scripts may type, prints the same help; the help does not list it.
    AddOption(Option("help-all", ""));
    // Hidden only keeps the option out of HelpText; it is still recognised and parsed.
    options_.back().hidden = true;
}

void CliParser::AddOption(const Option& option) {
    options_.push_back({option});
}

void CliParser::AddRequiredOption(const Option& option) {
    options_.push_back({option, true});
}

// Optional for a command: without this call Parse finds no "version" option, and "--version" is
// reported as unknown.
void CliParser::AddVersion() {
    AddOption(Option(std::vector<std::string>{"v", "version"}, "Displays version information."));
}

void CliParser::AddArgument(const Argument& argument) {
    arguments_.push_back(argument);
}

// To be called for the last argument. Missing still asks for at least one value for it, while
// Parse drops its upper limit on the number of arguments.
void CliParser::AddRepeatedArgument(const Argument& argument) {
    AddArgument(argument);
    lastRepeats_ = true;
}

// After the first argument, later ones such as "--json" are passed through as arguments instead of
// being looked up here. That suits a parser that only reads what stands before a command's name.
void CliParser::LeaveOptionsAfterTheFirstArgument() {
    optionsEndAtFirstArgument_ = true;
}

// Any of an option's names matches, without its dashes. The pointer leads into options_, so it
// should not be kept while options are still being added.
const CliParser::Declared* CliParser::Find(const std::string& name) const {
    for (const Declared& declared : options_) {
        if (std::find(declared.option.names.begin(), declared.option.names.end(), name) !=
            declared.option.names.end()) {
            return &declared;
        }
    }
    return nullptr;
}

namespace {

// Reads typed arguments into the plain form: each option by its longest name, followed by
// its value as a token of its own for one that takes a value (CLI11 takes the token after
// the name whatever it looks like, and an empty one too, where "--name=" would take the
// next). The arguments are kept apart, as they were typed: CLI11 would read one such as
// "[a,b]" as a list.
class Tokens {
  public:
    using Lookup = std::function<const Option*(const std::string&)>;
    Tokens(const std::vector<std::string>& typed, Lookup find, bool endAtFirstArgument)
        : typed_(typed), find_(std::move(find)), endAtFirstArgument_(endAtFirstArgument) {}

    // The usage error's reason, or nothing when plain holds the options and arguments the
    // arguments.
    std::optional<std::string> Read(std::vector<std::string>& plain, std::vector<std::string>& arguments);

  private:
    void Long(const std::string& argument);
    void Short(const std::string& argument);
    void TakeValue(const std::string& name, const std::string& argument);
    const Option* Found(const std::string& name);

    // A reference, not a copy: the typed arguments must outlive this object.
    const std::vector<std::string>& typed_;
    Lookup find_;
    bool endAtFirstArgument_;
    // Index of the argument being read. It is a member because TakeValue moves it on when a value
    // is the next argument, so that Read does not see that value again.
    std::size_t k_ = 0;
    std::string errorText_; // the last problem with a value wins over unknown options
    std::vector<std::string> unknown_;
    std::vector<std::string> options_;
    std::vector<std::string> positional_;
};

// Registers a switch as found; an option with a value is registered with its value.
const Option* Tokens::Found(const std::string& name) {
    const Option* option = find_(name);
    if (option == nullptr) {
        unknown_.push_back(name);
    } else if (option->valueName.empty()) {
        options_.push_back(PlainName(*option));
    }
    return option;
}

// The option's value from the argument after "=", or from the next one; a switch must have none.
void Tokens::TakeValue(const std::string& name, const std::string& argument) {
    const Option* option = find_(name);
    if (option == nullptr) {
        return;
    }
    const std::size_t assign = argument.find('=');
    if (option->valueName.empty()) {
        if (assign != std::string::npos) {
            errorText_ = "Unexpected value after '" + argument.substr(0, assign) + "'.";
        }
        return;
    }
    // The index moves only when there is no "=". A lone "-o" as the last argument runs into the
    // end and is an error; in "--out --json" the second argument is taken as the value, not as an
    // option.
    if (assign == std::string::npos && ++k_ == typed_.size()) {
        errorText_ = "Missing value after '" + argument + "'.";
        return;
    }
    options_.push_back(PlainName(*option));
    // Only the first "=" separates, so "--name=a=b" gives "a=b", and "--name=" gives an empty
    // value.
    options_.push_back(assign == std::string::npos ? typed_[k_] : argument.substr(assign + 1));
}

void Tokens::Long(const std::string& argument) {
    // In "--format=png" the "=" is at 8, so 6 characters from position 2 give "format". Without
    // one, the huge count simply takes everything to the end.
    const std::string name = argument.substr(2, argument.find('=', 2) - 2);
    if (Found(name) != nullptr) {
        TakeValue(name, argument);
    }
}

// Grouped one-letter options; one with a value takes the rest of the argument.
void Tokens::Short(const std::string& argument) {
    const std::vector<std::string> characters = Characters(argument);
    std::string name;
    // Starts after the dash. With "o" taking a value, "-ofile" and "-o=file" both give "file", and
    // any letters before the "o" are read as options of their own.
    for (std::size_t pos = 1; pos < characters.size(); ++pos) {
        name = characters[pos];
        const Option* option = Found(name);
        if (option == nullptr) {
            continue;
        }
        const bool equals = pos + 1 < characters.size() && characters[pos + 1] == "=";
        if (!option->valueName.empty()) {
            if (pos + 1 < characters.size()) {
                std::string value;
                for (std::size_t v = pos + (equals ? 2 : 1); v < characters.size(); ++v) {
                    value += characters[v];
                }
                options_.push_back(PlainName(*option));
                options_.push_back(value);
                return;
            }
            // The option is the last letter, so its value has to be the next argument, which
            // TakeValue below fetches.
            break;
        }
        // A switch followed by "=" ends the group, and TakeValue then reports the unexpected
        // value.
        if (equals) {
            break;
        }
    }
    TakeValue(name, argument);
}

std::optional<std::string> Tokens::Read(std::vector<std::string>& plain,
                                        std::vector<std::string>& arguments) {
    bool forcePositional = false;
    for (k_ = 0; k_ < typed_.size(); ++k_) {
        const std::string& argument = typed_[k_];
        // Once set by "--", everything after it is an argument, even a second "--". The first one
        // is dropped. The exact "--" has to be tested before the prefix, or it would be read as an
        // option without a name.
        if (forcePositional) {
            positional_.push_back(argument);
        } else if (argument == "--") {
            forcePositional = true;
        } else if (argument.starts_with("--")) {
            Long(argument);
        } else if (argument.starts_with("-") && argument.size() > 1) {
            Short(argument);
        } else {
            positional_.push_back(argument);
            // "-" alone is an argument that leaves the options open, as it always has.
            forcePositional = endAtFirstArgument_ && argument != "-";
        }
    }
    // A problem with a value is reported before unknown options. On any error both output vectors
    // are left as they were.
    if (!errorText_.empty()) {
        return errorText_;
    }
    if (unknown_.size() == 1) {
        return "Unknown option '" + unknown_.front() + "'.";
    }
    if (unknown_.size() > 1) {
        return "Unknown options: " + Joined(unknown_, ", ") + ".";
    }
    plain = options_;
    arguments = positional_;
    return std::nullopt;
}

} // namespace

std::optional<std::string> CliParser::Tokenize(const std::vector<std::string>& typed,
                                               std::vector<std::string>& plain) {
    const auto find = [this](const std::string& name) -> const Option* {
        const Declared* declared = Find(name);
        return declared != nullptr ? &declared->option : nullptr;
    };
    return Tokens(typed, find, optionsEndAtFirstArgument_).Read(plain, given_);
}

std::optional<std::string> CliParser::TakeValues(std::vector<std::string> plain) {
    // Kept as a member because the parsed pointers stored below refer to options that this object
    // owns; IsSet and Value use them after this method has returned.
    app_ = std::make_unique<CLI::App>();
    // Removes CLI11's built-in help flag, whose names would clash with the "-h" and "--help"
    // registered below.
    app_->set_help_flag();
    app_->allow_extras(false);
    for (Declared& declared : options_) {
        std::vector<std::string> names;
        for (const std::string& name : declared.option.names) {
            names.push_back(Typed(name));
        }
        const std::string joined = Joined(names, ",");
        // An option without a value name is a switch. For the others a repeat is allowed and the
        // last one wins: "--out a --out b" gives "b".
        declared.parsed =
            declared.option.valueName.empty()
                ? app_->add_flag(joined)
                : app_->add_option(joined)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }
    std::reverse(plain.begin(), plain.end()); // CLI11 takes them last first
    try {
        app_->parse(plain);
    } catch (const CLI::ParseError& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

std::optional<int> CliParser::Parse(const std::vector<std::string>& arguments) {
    // Skips the program and command name in the first entry; the minimum keeps an empty vector
    // from being read past its end.
    const std::vector<std::string> typed(
        arguments.begin() + std::min<std::ptrdiff_t>(1, std::ssize(arguments)), arguments.end());
    std::vector<std::string> plain;
    if (const auto reason = Tokenize(typed, plain)) {
        return UsageError(*reason);
    }
    if (const auto reason = TakeValues(std::move(plain))) {
        return UsageError(*reason);
    }
    // Version and help come before the check for missing arguments, so they work on their own.
    // Typing errors have already been reported by then, so "--help" beside an unknown option is
    // still a usage error. The version ends the process here and does not return to the caller.
    if (const Declared* version = Find("version"); version != nullptr && IsSet(version->option)) {
        WriteStdout("quarnite-cli " QUARNITE_VERSION "\n");
        std::exit(ExitOk);
    }
    if (IsSet(options_[0].option) || IsSet(options_[1].option)) {
        return ShowHelp();
    }
    if (const std::string missing = Missing(); !missing.empty()) {
        return UsageError(missing);
    }
    // Too few was caught by Missing, so only a surplus is left: three given for two declared is an
    // error unless the last one repeats.
    if (!lastRepeats_ && given_.size() > arguments_.size()) {
        return UsageError("too many arguments");
    }
    return std::nullopt;
}

// The caller's own Option object is enough, since it is matched by name. Before Parse has run, or
// for an option never declared, the answer is no.
bool CliParser::IsSet(const Option& option) const {
    const Declared* declared = Find(option.names.front());
    return declared != nullptr && declared->parsed != nullptr && declared->parsed->count() > 0;
}

// The default comes from the caller's Option and is used only when the option was not typed; an
// empty value that was typed is returned as empty.
std::string CliParser::Value(const Option& option) const {
    if (!IsSet(option)) {
        return option.defaultValue;
    }
    return Find(option.names.front())->parsed->results().back();
}

std::string CliParser::Missing() const {
    std::vector<std::string> missing;
    // Given arguments fill the declared ones in order, so with three declared and one given the
    // second and third are named.
    for (std::size_t k = given_.size(); k < arguments_.size(); ++k) {
        missing.push_back(arguments_[k].name);
    }
    for (const Declared& declared : options_) {
        if (declared.required && !IsSet(declared.option)) {
            missing.push_back(Typed(declared.option.names.front()));
        }
    }
    return missing.empty() ? std::string() : "missing " + Joined(missing, ", ");
}

std::string CliParser::HelpText() const {
    std::string text = "Usage: " + usage_ + "\n";
    if (!description_.empty()) {
        text += description_ + "\n";
    }
    text += "\nOptions:\n";
    // Collected before anything is printed, because the column width depends on the longest name
    // among both options and arguments.
    std::vector<std::pair<std::string, const Option*>> entries;
    std::size_t longest = 0;
    for (const Declared& declared : options_) {
        if (declared.hidden) {
            continue;
        }
        std::vector<std::string> typed;
        for (const std::string& name : declared.option.names) {
            typed.push_back(Typed(name));
        }
        std::string names = Joined(typed, ", ");
        if (!declared.option.valueName.empty()) {
            names += " <" + declared.option.valueName + ">";
        }
        longest = std::max(longest, Characters(names).size());
        entries.emplace_back(names, &declared.option);
    }
    for (const Argument& argument : arguments_) {
        longest = std::max(longest, Characters(argument.name).size());
    }
    // One space more than the longest name, but at most 50, which leaves 79 - 53 = 26 characters
    // for the description. Longer names are wrapped by HelpEntry.
    const std::size_t width = std::min<std::size_t>(50, longest + 1);
    for (const auto& [names, option] : entries) {
        text += HelpEntry(names, width, option->description);
    }
    if (!arguments_.empty()) {
        text += "\nArguments:\n";
        for (const Argument& argument : arguments_) {
            text += HelpEntry(argument.name, width, argument.description);
        }
    }
    return text;
}

int CliParser::ShowHelp() const {
    WriteStdout(HelpText());
    return ExitOk;
}

int CliParser::UsageError(const std::string& reason) const {
    // The qualification is needed: inside the class, the plain name would find this one-parameter
    // method instead of the shared function.
    return Cli::UsageError(reason, usage_);
}

} // namespace Cli
