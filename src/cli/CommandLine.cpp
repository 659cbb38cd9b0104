/*
 * Turns the process's arguments into one Invocation: a run with its options filled in, a text to
 * print, or a one-line error. Two parsers share the work: the first stops at the subcommand, the
 * second reads the rest against that subcommand's option table, from which its help is built too.
 * For a run the config file's values go in first and the command line's after them, and that order
 * decides which wins.
 */
#include "cli/CommandLine.h"

#include "cli/ConfigFile.h"
#include "platform/BenchVersion.h"

#include <QCommandLineParser>

#include <algorithm>

namespace {

const char* const kProgram = "satprobe";

// Control bytes become '?', so a line break inside an argument cannot split the message. The cast
// to unsigned keeps bytes from 0x80 up out of the test where char is signed, which leaves UTF-8
// text whole.
Invocation failure(std::string line) {
    Invocation invocation;
    invocation.kind = Invocation::Kind::Error;
    // One line, whatever the arguments held.
    std::replace_if(
        line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < ' ' || c == 0x7F; }, '?');
    invocation.text = std::move(line);
    return invocation;
}

Invocation help(std::string text) {
    Invocation invocation;
    invocation.kind = Invocation::Kind::Help;
    invocation.text = std::move(text);
    return invocation;
}

// A word that looks like a subcommand's name, safe to repeat back.
bool plainWord(const std::string& word) {
    // A colon or an at sign fails the test, so user:password@host typed where the command belongs
    // is not echoed by the unknown-command error.
    return !word.empty() && word.size() <= 32 && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

std::string commandNames(const std::vector<CommandDefinition>& commands) {
    std::string names;
    for (const CommandDefinition& command : commands) names += (names.empty() ? "" : ", ") + command.name;
    return names;
}

// Matches exact lower-case words only: "on" gives "true", while "On" or an empty value gives
// nullopt, which readCommandLine reports as an error.
std::optional<std::string> flagText(const std::string& text) {
    for (const char* yes : {"true", "yes", "on", "1"})
        if (text == yes) return "true";
    for (const char* no : {"false", "no", "off", "0"})
        if (text == no) return "false";
    return std::nullopt;
}

}  // namespace

std::string programHelp(const std::vector<CommandDefinition>& commands) {
    std::string text = std::string("Usage: ") + kProgram + " COMMAND [options]\n\n" +
                       "The GNSS correction bench without a window.\n\nCommands:\n";
    for (const CommandDefinition& command : commands) text += "  " + command.name + "  " + command.summary + "\n";
    text += "\nOptions:\n  -h, --help     Show this help.\n  --version      Show the version.\n";
    text += std::string("\nRun '") + kProgram + " COMMAND --help' for a command's options.\n" +
            "Exit status: 0 done, 1 criterion not met, 2 error.\n" +
            "A caster's password comes from SATPROBE_PASSWORD, the bench's saved caster settings or a prompt on\n" +
            "the terminal without echo; see a command's help.\n";
    return text;
}

std::string programVersion() { return std::string(kProgram) + " " + std::string(kBenchVersion) + "\n"; }

std::string commandHelp(const CommandDefinition& command) {
    std::string text = std::string("Usage: ") + kProgram + " " + command.synopsis + " [--config FILE]\n\n" +
                       command.summary + "\n\nOptions:\n";
    // Fills the left part up to 26 characters, so "--config FILE" with its 13 gets 13 spaces. A
    // longer one gets a single space, which also keeps the unsigned subtraction from wrapping
    // around.
    auto line = [&text](const std::string& left, const std::string& description) {
        text += "  " + left + std::string(left.size() < 26 ? 26 - left.size() : 1, ' ') + description + "\n";
    };
    for (const OptionDefinition& option : command.options)
        line("--" + option.name + (option.isFlag() ? "" : " " + option.valueName), option.description);
    // These two are not in the command's table; readCommandLine adds them to the parser by hand as
    // well, so a table entry named config or help would collide with them.
    line("--config FILE", "Read options from an INI file; the command line wins.");
    line("-h, --help", "Show this help.");
    if (!command.notes.empty()) text += "\n" + command.notes;
    return text;
}

Invocation readCommandLine(const QStringList& arguments, const std::vector<CommandDefinition>& commands) {
    const std::string prefix = std::string(kProgram) + ": ";
    QCommandLineParser top;
    top.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Stops option parsing at the first word that is no option, so in "satprobe monitor --json"
    // the --json is left for the second parser instead of failing here as unknown.
    top.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption topHelp(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    top.addOption(topHelp);
    const QCommandLineOption topVersion(QStringLiteral("version"));
    top.addOption(topVersion);
    // QCommandLineParser takes the first entry for the program's name and needs at least that one,
    // so an empty list gets it added.
    if (!top.parse(arguments.isEmpty() ? QStringList{QString::fromLatin1(kProgram)} : arguments))
        return failure(prefix + top.errorText().toStdString() + " (see " + kProgram + " --help)");
    if (top.isSet(topHelp)) return help(programHelp(commands));
    if (top.isSet(topVersion)) return help(programVersion());
    const QStringList rest = top.positionalArguments();
    if (rest.isEmpty()) return failure(prefix + "no command given (commands: " + commandNames(commands) + ")");
    const std::string name = rest.front().toStdString();
    const CommandDefinition* command = findCommand(commands, name);
    if (!command)
        return failure(prefix + "unknown command" + (plainWord(name) ? " '" + name + "'" : "") +
                       " (commands: " + commandNames(commands) + ")");

    const std::string commandPrefix = prefix + command->name + ": ";
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption commandHelpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption configOption(QStringLiteral("config"), QString(), QStringLiteral("FILE"));
    parser.addOption(commandHelpOption);
    parser.addOption(configOption);
    for (const OptionDefinition& option : command->options)
        parser.addOption(option.isFlag() ? QCommandLineOption(QString::fromStdString(option.name))
                                         : QCommandLineOption(QString::fromStdString(option.name), QString(),
                                                              QString::fromStdString(option.valueName)));
    QStringList commandArguments = rest;
    // The parser skips its first entry as the program's name, so the subcommand's word is put
    // there, as "satprobe monitor", and does not turn up among the positional arguments.
    commandArguments.front() = QString::fromLatin1(kProgram) + QLatin1Char(' ') + rest.front();
    if (!parser.parse(commandArguments))
        return failure(commandPrefix + parser.errorText().toStdString() + " (see " + kProgram + " " + command->name +
                       " --help)");
    // Asked only after a successful parse, so an unknown option beside --help gives the error, not
    // the help.
    if (parser.isSet(commandHelpOption)) return help(commandHelp(*command));

    Invocation run;
    run.kind = Invocation::Kind::Run;
    run.command = command;
    for (const QString& argument : parser.positionalArguments()) run.positional.push_back(argument.toStdString());
    if (parser.values(configOption).size() > 1) return failure(commandPrefix + "--config given more than once");
    if (parser.isSet(configOption)) {
        const ConfigFileRead config = readConfigFile(parser.value(configOption).toStdString(), *command, commands);
        if (!config.error.empty()) return failure(commandPrefix + config.error);
        // The command line's list replaces the file's entries; the file naming both is ambiguous.
        const SectionDefinition* list = command->sections ? &*command->sections : nullptr;
        // Sections count only when the command line does not give the list option; a value for it
        // in the file as well is then refused. With the option on the command line, this check is
        // skipped along with the sections.
        if (list && !config.sections.empty() && !parser.isSet(QString::fromStdString(list->listOption))) {
            if (config.values.contains(list->listOption))
                return failure(commandPrefix + "config file: " + list->listOption + "= and sections [" + list->kind +
                               ".NAME] both name the " + list->kind + "s; keep one of them");
            for (const OptionSection& section : config.sections) run.options.addSection(section);
        }
        for (const auto& [key, value] : config.values) {
            // option() cannot return null here: readConfigFile puts a key into values only after
            // finding it among this command's options.
            if (!command->option(key)->isFlag()) {
                run.options.set(key, value);
                continue;
            }
            const auto flag = flagText(value);
            if (!flag) return failure(commandPrefix + "config file: " + key + " must be true or false");
            run.options.set(key, *flag);
        }
    }
    // Relies on a later set replacing an earlier one, so that the command line wins. A flag can
    // only be switched on here: nothing on the command line undoes json=yes in the file.
    for (const OptionDefinition& option : command->options) {
        const QString optionName = QString::fromStdString(option.name);
        if (option.isFlag()) {
            if (parser.isSet(optionName)) run.options.set(option.name, "true");
            continue;
        }
        const QStringList values = parser.values(optionName);
        if (values.isEmpty()) continue;
        if (option.repeatable) {
            std::vector<std::string> all;
            for (const QString& value : values) all.push_back(value.toStdString());
            run.options.setAll(option.name, std::move(all));
            continue;
        }
        if (values.size() > 1) return failure(commandPrefix + "--" + option.name + " given more than once");
        run.options.set(option.name, values.front().toStdString());
    }
    return run;
}
