#pragma once
// The opening every quarnite-cli command shares: it declares the command's options and
// arguments, parses what was typed, answers --help, counts the arguments and words every
// usage error the same way. A command builds one, adds what it takes, calls Parse, and
// reads its options struct from the values.
//
// What was typed is read by the rules scripts have always relied on: "--name value",
// "--name=value", "-o value", "-ovalue", "-o=value", switches grouped ("-hv"), "--" ends the
// options, "-" is an argument, and an option given twice keeps its last value. The tokens
// go to CLI11 in one plain form, which takes the values; the help is assembled here, as
// it has always read.
//
// Bad input gets a usage error on stderr and exit code 2: an unknown option, an option
// without its value, a switch given a value, a missing argument or required option
// ("missing ISLAND", "missing --tiles, -o": every missing one, arguments first, in the
// order they were added) or an argument too many ("too many arguments").
#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Cli {

// One option the command takes, as its help lists it. Names are given without dashes
// ("o", "output"); an option with a value name takes a value, one without is a switch.
struct Option {
    Option(std::string name, std::string description, std::string valueName = {},
           std::string defaultValue = {});
    Option(std::vector<std::string> names, std::string description, std::string valueName = {},
           std::string defaultValue = {});

    std::vector<std::string> names;
    std::string description;
    std::string valueName;    // "ARCHIVE", shown as "<ARCHIVE>"; empty for a switch
    std::string defaultValue; // what Value gives when the option is not set
};

// One argument the command takes, as its help lists it.
struct Argument {
    std::string name;        // "ISLAND": the help's name, and the one "missing" names
    std::string description; // the help's line
    std::string syntax = {}; // how the help shows it where not by its name ("PATH...")
};

class CliParser {
  public:
    // usage is the command's usage line ("quarnite-cli island ISLAND [--archive ARCHIVE]"):
    // the first line of its help and of every usage error, which also names the command.
    CliParser(std::string usage, std::string description);

    // Options are listed in the help in the order they are added, after -h, --help. A
    // required option missing is a usage error.
    void AddOption(const Option& option);
    void AddRequiredOption(const Option& option);
    // -v, --version: prints "quarnite-cli <version>" and ends the program.
    void AddVersion();
    // Arguments in their order. Each is required; the last one may take every further
    // argument too (PATH...), otherwise one more is an argument too many.
    void AddArgument(const Argument& argument);
    void AddRepeatedArgument(const Argument& argument);
    // Options after the first argument are that argument's own (the program's command).
    void LeaveOptionsAfterTheFirstArgument();

    // Parses arguments, whose first entry is the program and command ("quarnite-cli
    // island"). Returns the exit code where the command ends here: ExitOk after printing
    // the help (--help, and --help-all as it has always been taken), ExitUsage after a
    // usage error; nothing where the command goes on.
    // Every entry is an argument's bytes as the system gave them.
    std::optional<int> Parse(const std::vector<std::string>& arguments);

    bool IsSet(const Option& option) const;
    // The option's last value, or its default when it is not set.
    std::string Value(const Option& option) const;
    // The arguments as typed, in order (options taken out).
    const std::vector<std::string>& Arguments() const { return given_; }

    // Prints the help to stdout with the usage line first; returns ExitOk.
    int ShowHelp() const;
    // The usage error of this command for reason (see Cli::UsageError); returns ExitUsage.
    int UsageError(const std::string& reason) const;

  private:
    struct Declared {
        Option option;
        bool required = false;
        bool hidden = false;
        CLI::Option* parsed = nullptr;
    };
    const Declared* Find(const std::string& name) const;
    // Reads the tokens by the rules above into the plain form of the options that CLI11
    // takes, and the arguments into given_; the usage error's reason when they break one.
    std::optional<std::string> Tokenize(const std::vector<std::string>& typed,
                                        std::vector<std::string>& plain);
    // Hands the plain form to CLI11, which takes the values; its reason when it refuses.
    std::optional<std::string> TakeValues(std::vector<std::string> plain);
    // "missing A, --b" for what was not given; empty when nothing is missing.
    std::string Missing() const;
    std::string HelpText() const;

    std::string usage_;
    std::string description_;
    std::vector<Declared> options_;
    std::vector<Argument> arguments_;
    bool lastRepeats_ = false;
    bool optionsEndAtFirstArgument_ = false;
    std::unique_ptr<CLI::App> app_;
    std::vector<std::string> given_; // the arguments, options taken out
};

} // namespace Cli
