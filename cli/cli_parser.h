#pragma once
// The opening every quarnite-cli command shares: it declares the command's options and
// arguments, parses what was typed, answers --help and --help-all, counts the arguments
// and words every usage error the same way. A command builds one, adds what it takes,
// calls Parse, and reads its options struct from the values.
//
// Bad input gets a usage error on stderr and exit code 2: an unknown option, an option
// without its value, a missing argument or required option ("missing ISLAND", "missing
// --tiles, -o": every missing one, arguments first, in the order they were added) or an
// argument too many ("too many arguments").
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace Cli {

// One argument the command takes, as its help lists it.
struct Argument {
    QString name;        // "ISLAND": the help's name, and the one "missing" names
    QString description; // the help's line
    QString syntax = {}; // how the help shows it where not by its name ("PATH...")
};

class CliParser {
  public:
    // usage is the command's usage line ("quarnite-cli island ISLAND [--archive ARCHIVE]"):
    // the first line of its help and of every usage error, which also names the command.
    CliParser(QString usage, const QString& description);

    // Options are listed in the help in the order they are added, after -h, --help and
    // --help-all. A required option missing is a usage error.
    void AddOption(const QCommandLineOption& option);
    void AddRequiredOption(const QCommandLineOption& option);
    void AddVersion();
    // Arguments in their order. Each is required; the last one may take every further
    // argument too (PATH...), otherwise one more is an argument too many.
    void AddArgument(const Argument& argument);
    void AddRepeatedArgument(const Argument& argument);
    // Options after the first argument are that argument's own (the program's command).
    void LeaveOptionsAfterTheFirstArgument();

    // Parses arguments, whose first entry is the program and command ("quarnite-cli
    // island"). Returns the exit code where the command ends here: ExitOk after printing
    // the help (--help and --help-all alike: the command has no other options to show),
    // ExitUsage after a usage error; nothing where the command goes on.
    std::optional<int> Parse(const QStringList& arguments);

    bool IsSet(const QCommandLineOption& option) const { return parser_.isSet(option); }
    QString Value(const QCommandLineOption& option) const { return parser_.value(option); }
    // The arguments as typed, in order (options taken out).
    QStringList Arguments() const { return parser_.positionalArguments(); }

    // Prints the help to stdout with the usage line first; returns ExitOk.
    int ShowHelp() const;
    // The usage error of this command for reason (see Cli::UsageError); returns ExitUsage.
    int UsageError(const QString& reason) const;

  private:
    // "missing A, --b" for what was not given; empty when nothing is missing.
    QString Missing() const;

    QCommandLineParser parser_;
    QString usage_;
    std::vector<QString> argumentNames_;
    bool lastRepeats_ = false;
    bool versioned_ = false;
    std::vector<QCommandLineOption> required_;
};

} // namespace Cli
