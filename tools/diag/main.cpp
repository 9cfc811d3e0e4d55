// termora-diag: runs one host operation through the terminal's own link, in a
// terminal folder (its configuration, keys file and journal), and prints the
// answer.
//
//   termora-diag <pasta> <operação> [nome=valor ...]
//
// Exit status: 0 when the host accepted (result 0), 1 when it did not, 2 on
// a usage error, 3 when the terminal folder is in use by another program (the
// window or another run): one folder has one user at a time.
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include "DiagOperacoes.h"
#include "data/Configuracao.h"
#include "data/Regional.h"
#include "data/TTravaPasta.h"
#include "host/TfmPagviaBaseTrans.h"

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  Regional::Inicializa();
  QTextStream saida(stdout);
  QTextStream erros(stderr);
  const QStringList args = app.arguments().mid(1);
  if (args.size() < 2 || !QDir(args[0]).exists()) {
    erros << "uso: termora-diag <pasta do terminal> <operação> [nome=valor ...]\n"
          << "operações e seus parâmetros:\n";
    for (const QString &n : DiagOperacoes::Nomes())
      erros << "  " << n << "\n";
    erros << "campos da sessão aceitos: g_cpf g_token g_codprod g_parcela g_tipoproc g_cvccartao "
             "g_nrodoc "
             "g_cartao g_valor g_nrofatura g_fone1 g_menurecargacel_oper g_menurecargacel_prod\n";
    return 2;
  }
  QHash<QString, QString> parametros;
  for (const QString &a : args.mid(2)) {
    const qsizetype igual = a.indexOf('=');
    if (igual <= 0) {
      erros << "parâmetro sem '=': " << a << "\n";
      return 2;
    }
    parametros.insert(a.left(igual), a.mid(igual + 1));
  }

  const QString pasta = QDir(args[0]).absolutePath();
  TTravaPasta trava;
  if (!trava.Trava(pasta)) {
    erros << "termora-diag: " << trava.Erro() << "\n";
    return 3;
  }
  TfmPagviaBaseTrans trans(pasta);
  // said before the call: the link will not use such a contingency address
  const QString contingencia = Configuracao::ErroContingencia(trans.g_ip1, trans.g_ip2);
  if (!contingencia.isEmpty())
    erros << "termora-diag: " << contingencia << "\n";
  int resultado = 0;
  QString erro;
  if (!DiagOperacoes::Executa(trans, args[1], parametros, resultado, erro)) {
    erros << erro << "\n";
    return 2;
  }
  DiagOperacoes::Imprime(trans, args[1], resultado, saida);
  return resultado == 0 ? 0 : 1;
}
