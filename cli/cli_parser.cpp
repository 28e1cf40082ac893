#include "cli_parser.h"

#include "cli_support.h"

#include <utility>

namespace Cli {

namespace {

// An option as it is typed: "-o" for a one-letter name, "--tiles" otherwise.
QString Typed(const QCommandLineOption& option) {
    const QString name = option.names().constFirst();
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

} // namespace

CliParser::CliParser(QString usage, const QString& description) : usage_(std::move(usage)) {
    parser_.setApplicationDescription(description);
    parser_.addHelpOption();
}

void CliParser::AddOption(const QCommandLineOption& option) {
    parser_.addOption(option);
}

void CliParser::AddRequiredOption(const QCommandLineOption& option) {
    parser_.addOption(option);
    required_.push_back(option);
}

void CliParser::AddVersion() {
    parser_.addVersionOption();
    versioned_ = true;
}

void CliParser::AddArgument(const Argument& argument) {
    parser_.addPositionalArgument(argument.name, argument.description, argument.syntax);
    argumentNames_.push_back(argument.name);
}

void CliParser::AddRepeatedArgument(const Argument& argument) {
    AddArgument(argument);
    lastRepeats_ = true;
}

void CliParser::LeaveOptionsAfterTheFirstArgument() {
    parser_.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
}

std::optional<int> CliParser::Parse(const QStringList& arguments) {
    if (!parser_.parse(arguments)) {
        return UsageError(parser_.errorText());
    }
    if (versioned_ && parser_.isSet(QStringLiteral("version"))) {
        parser_.showVersion();
    }
    // The toolkit's --help-all adds its own options, which quarnite-cli does not take.
    if (parser_.isSet(QStringLiteral("help")) || parser_.isSet(QStringLiteral("help-all"))) {
        return ShowHelp();
    }
    if (const QString missing = Missing(); !missing.isEmpty()) {
        return UsageError(missing);
    }
    if (!lastRepeats_ && static_cast<std::size_t>(Arguments().size()) > argumentNames_.size()) {
        return UsageError(QStringLiteral("too many arguments"));
    }
    return std::nullopt;
}

QString CliParser::Missing() const {
    QStringList missing;
    const auto given = static_cast<std::size_t>(Arguments().size());
    for (std::size_t k = given; k < argumentNames_.size(); ++k) {
        missing.append(argumentNames_[k]);
    }
    for (const QCommandLineOption& option : required_) {
        if (!parser_.isSet(option)) {
            missing.append(Typed(option));
        }
    }
    return missing.isEmpty() ? QString() : "missing " + missing.join(QStringLiteral(", "));
}

int CliParser::ShowHelp() const {
    QString text = parser_.helpText();
    // The parser's first line names the program by its path, with its own summary of the
    // options; the command's usage line says what it takes.
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    if (text.startsWith(QLatin1String("Usage: ")) && lineEnd >= 0) {
        text.replace(0, lineEnd, "Usage: " + usage_);
    }
    WriteStdout(text.toStdString());
    return ExitOk;
}

int CliParser::UsageError(const QString& reason) const {
    return Cli::UsageError(reason, usage_);
}

} // namespace Cli
