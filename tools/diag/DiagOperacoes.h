#pragma once
// The operations termora-diag can run: every public operation of the host
// catalogue by its own name, and EchoTest, with their arguments taken from
// name=value pairs.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextStream>

class TfmPagviaBaseTrans;

namespace DiagOperacoes {

// The names known, in the order the help lists them.
QStringList Nomes();
// Whether nome is the name of an operation.
bool Existe(const QString &nome);

// Runs the operation on the session with the given parameters. Parameters
// named like an argument of the operation (p_cartao, p_valor, ...) are its
// arguments; parameters named like a session field (g_cpf, g_parcela, ...)
// set that field first. False with erro when the name or a parameter is unknown.
bool Executa(TfmPagviaBaseTrans &trans, const QString &nome,
             const QHash<QString, QString> &parametros, int &resultado, QString &erro);

// Prints result, response code and text, why each attempt of the host call
// failed, NSU, host NSU, the receipt text and the lists the answer filled.
// No PIN, password or key is ever printed.
void Imprime(TfmPagviaBaseTrans &trans, const QString &nome, int resultado, QTextStream &saida);

} // namespace DiagOperacoes
