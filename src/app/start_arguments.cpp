// Parsing the window program's arguments with Qt's parser, so that --help, --version and the
// error texts look as in other Qt programs.
#include "start_arguments.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace lustrowidy::app {
namespace {

// The context matches the QT_TRANSLATE_NOOP markers below, so texts marked there are looked up
// when they are used.
QString Tr(const char* text) {
  return QCoreApplication::translate("StartArguments", text);
}

}  // namespace

// Only exact spellings count, so --help=x does not match. Everything after "--" is positional and
// is not looked at.
bool AsksOnlyForText(const QStringList& arguments) {
  for (const QString& argument : arguments) {
    if (argument == QLatin1String("--")) break;
    for (const char* option : {"-h", "--help", "--help-all", "-?", "-v", "--version"}) {
      if (argument == QLatin1String(option)) return true;
    }
  }
  return false;
}

// Help comes before version, which comes before the picture checks. Each outcome returns at once
// with its text ready to print.
StartArguments ParseStartArguments(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(Tr(QT_TRANSLATE_NOOP(
      "StartArguments",
      "Tworzy lustrowidy: obrazy, które w lustrze (kuli, walcu albo stożku) stojącym na "
      "wydruku układają się w zamierzony obraz.")));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  QCommandLineOption studio(QStringLiteral("studio"),
                            Tr(QT_TRANSLATE_NOOP("StartArguments",
                                                 "Otwiera studio wydruku, z OBRAZEM, jeśli "
                                                 "podany.")));
  parser.addOption(studio);
  parser.addPositionalArgument(
      Tr(QT_TRANSLATE_NOOP("StartArguments", "OBRAZ")),
      Tr(QT_TRANSLATE_NOOP("StartArguments",
                           "Obraz do otwarcia w polu A1, jak Otworz A1 (albo w studiu).")),
      Tr(QT_TRANSLATE_NOOP("StartArguments", "[OBRAZ]")));

  StartArguments result;
  // parse takes the first element as the program's name, so the lower-cased application name is
  // put in front of the arguments.
  const QString program = QCoreApplication::applicationName().toLower();
  // Qt's own options (-platform, -style) are unknown here when only the usage is asked for,
  // before any window: the usage is given all the same.
  const bool parsed = parser.parse(QStringList{program} + arguments);
  // A failed parse still gives help when help was asked for: an unknown -platform together with
  // --help yields Help, not Error.
  if (!parsed && !parser.isSet(help)) {
    result.outcome = StartArguments::Outcome::Error;
    result.text = QStringLiteral("%1: %2").arg(program, parser.errorText());
    return result;
  }
  if (parser.isSet(help)) {
    result.outcome = StartArguments::Outcome::Help;
    result.text = parser.helpText();
    return result;
  }
  if (parser.isSet(version)) {
    result.outcome = StartArguments::Outcome::Version;
    result.text = QStringLiteral("%1 %2\n").arg(program, QCoreApplication::applicationVersion());
    return result;
  }
  // Zero pictures is allowed and leaves result.picture empty. More than one is an error, prefixed
  // with the program name like the parser's own error texts.
  const QStringList pictures = parser.positionalArguments();
  if (pictures.size() > 1) {
    result.outcome = StartArguments::Outcome::Error;
    result.text = QStringLiteral("%1: %2").arg(
        program, Tr(QT_TRANSLATE_NOOP("StartArguments", "Można otworzyć tylko jeden obraz.")));
    return result;
  }
  if (!pictures.isEmpty()) result.picture = pictures.front();
  // --studio is read even without a picture, in which case the studio opens with no picture given.
  result.studio = parser.isSet(studio);
  return result;
}

}  // namespace lustrowidy::app
