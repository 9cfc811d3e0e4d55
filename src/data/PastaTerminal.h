#pragma once
// Which terminal folder a program uses, and whether it can. The folder is the
// executable's own unless the program is started with --pasta DIR or with
// TERMORA_PASTA in its environment (the option wins): an installed program
// cannot keep its files beside itself, so the desktop entry names a folder of
// the operator's. A folder that does not exist is created, readable by its
// owner only; one that cannot be written is refused before anything else
// happens, with the reason.
#include <QCommandLineOption>
#include <QString>

namespace PastaTerminal {

inline const QString kVariavel = QStringLiteral("TERMORA_PASTA");

// The option both programs take.
QCommandLineOption Opcao();
// The folder named by the option's value (when given), else by the
// environment, else padrao; made absolute against the working folder.
QString Escolhe(const QString &valorOpcao, const QString &padrao);
// Creates the folder when missing (the folders above it as usual, the folder
// itself owner-only) and checks that a file can be written in it. False with
// erro saying why, in the operator's words.
bool Prepara(const QString &pasta, QString *erro);

} // namespace PastaTerminal
