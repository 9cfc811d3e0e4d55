#pragma once
// The one table of the terminal's requests: for every catalogue operation (and
// each variant of one, such as a credit or a debit withdrawal) the host
// operation it calls, what it journals, what it does first, the values it
// sends in place of the session's usual ones, how an unanswered record of its
// type is undone and whether a later cancellation may refer to it. A new
// operation is one row here and one public function that stores its arguments.
//
// The values a request sends and takes back (one line per host parameter) are
// the second table, so the lists of in and in/out parameters are spelled once.
#include <QString>
#include <QVector>

struct ContextoOperacao;

using TCampoSessao = QString ContextoOperacao::*;

// A parameter sent with another session field than usual (nullptr: empty).
struct TEnvioEspecial {
  const char *parametro;
  TCampoSessao campo;
};

struct TLinhaCatalogo {
  const char *nome;      // the operation or its variant ("SaqueDebito")
  const char *host;      // host operation called
  const char *tipotrans; // TIPOTRANS journalled
  const char *desctrans; // DESCTRANS journalled
  bool desfazAntes;      // undo the oldest unanswered money movement first
  bool limpaListas;      // empty the six lists first
  bool planoDoc;         // a plan sale: g_nrodoc is the plan document
  QVector<TEnvioEspecial> envio;
  // An unanswered record of this type: the undo operation, the DESCTRANS of
  // its "420" entry, and whether it names the record's NSU rede (the record's
  // own NSU when it has none) or always the record's NSU. Empty: never undone.
  const char *desfaz = "";
  const char *descDesfaz = "";
  bool desfazPorNsuRede = false;
  bool cancelavel = false; // a cancellation may refer to a record of this type
};

// One host parameter and the session field it is sent from and, for an in/out
// parameter, read back into. The card parameters are the session's card form
// (GetCartaoToken) and the store, password and terminal the terminal's
// identity: they have no field here.
struct TParametroSessao {
  const char *parametro;
  TCampoSessao campo;
  bool entradaSaida;
};

namespace CatalogoOperacoes {

const QVector<TLinhaCatalogo> &Linhas();
// The row of that name; a missing name is a programming error (asserts).
const TLinhaCatalogo &Linha(const char *nome);
// The row of a host operation journalled with tipotrans, nullptr when none.
const TLinhaCatalogo *LinhaDoHost(const QString &host, const QString &tipotrans);
// How a record of the type is undone; nullptr when it never is.
const TLinhaCatalogo *Desfazimento(const QString &tipotrans);
// Whether a cancellation may refer to a record of the type.
bool Cancelavel(const QString &tipotrans);

const QVector<TParametroSessao> &Parametros();

} // namespace CatalogoOperacoes
