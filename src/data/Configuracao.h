#pragma once
// The terminal's configuration: one record of 30 fields in "PAGVIACONFIG.CFG".
// Every holder keeps its own copy and rewrites the whole file; the NSU is always
// issued from a freshly read copy.
#include <QString>
#include <QVector>

#include "data/TDataSet.h"
#include "data/VersaoPrograma.h"

namespace Configuracao {

inline const QString kArquivo = QStringLiteral("PAGVIACONFIG.CFG");
inline const QString kVersaoModulo = QStringLiteral(TERMORA_VERSAO);
inline const QString kVersaoData = QStringLiteral(TERMORA_VERSAO_DATA);
inline const QString kVersao =
    QStringLiteral("Versão " TERMORA_VERSAO " - " TERMORA_VERSAO_DATA);
inline const QString kNomeWebServPadrao = QStringLiteral("IHostPagviaServ");

// The 30 fields in file order.
const QVector<TDefCampo> &Campos();
// Defines the fields on ds, leaving it open and empty.
void PreparaDataSet(TDataSet &ds);

// Loads the file into ds (fields defined first); false when there is no file
// (erro empty) or when it cannot be used (erro says why, naming the file): it
// cannot be read, is too big, or is not a whole record (random bytes, a cut
// or emptied file). ds then holds the values that could be read, for the
// configuration dialog; the file must be left as it is.
bool Carrega(const QString &pasta, TDataSet &ds, QString *erro = nullptr);
// Why the configuration file cannot be used; empty when it can, or when
// there is none.
QString Problema(const QString &pasta);
// Posts and writes ds; false when the write failed (the old file is kept).
bool Salva(const QString &pasta, TDataSet &ds);

// The NSU that follows atual: "" or not a number counts as 0; 999999 -> 1.
int ProximoNsu(const QString &atual);
// Re-reads the file, issues the next NSU, saves it and returns it as six
// digits with leading zeros. ok reports whether the save succeeded; when it
// did not, the NSU must not be used (it may be issued again) and erro says
// why. A configuration file that exists but cannot be read is not rewritten
// (that would lose the whole configuration): no NSU then either.
// ultimoUsado: the last NSU the terminal is known to have sent (its journal's
// last request), so a damaged or older configuration never makes the NSU go
// back: the NSU issued follows whichever of the two is ahead, counting round
// the roll-over at 999999.
QString EmiteNsu(const QString &pasta, bool *ok = nullptr, const QString &ultimoUsado = QString(),
                 QString *erro = nullptr);

// Terminal password: stored enciphered in SENHA (see crypto/SenhaTerminal.h).
void CriptoSenhaOp(const QString &pasta, const QString &senha, TDataSet &cfg);
void DecriptoSenhaOp(const QString &pasta, TDataSet &cfg);
// The terminal password as DecriptoSenhaOp would leave it in SENHA, without
// touching the record: holders that rewrite the record keep it enciphered.
QString SenhaDecifrada(const QString &pasta, TDataSet &cfg);

// The scheme an address field (IP, IP2) is written with: "https", "http", or
// empty when it has none (an address without one takes the main address's).
QString EsquemaEndereco(const QString &endereco);
// Empty when the two addresses may be used together; otherwise the reason the
// contingency address is refused: a main address on https with a contingency
// one written http:// would let a broken secure link fall back to clear text.
QString ErroContingencia(const QString &ip1, const QString &ip2);

} // namespace Configuracao
