// termora-diag: runs one host operation through the terminal's own link, in a
// terminal folder (its configuration, keys file and journal), and prints the
// answer.
//
//   termora-diag [--pasta <pasta>] <operação> [nome=valor ...]
//   termora-diag <pasta> <operação> [nome=valor ...]
//
// The folder: --pasta, else TERMORA_PASTA, else the program's own folder; or,
// in the second form, the existing folder named first.
//
// Exit status: 0 when the host accepted (result 0), 1 when it did not, 2 on
// a usage error or a folder that cannot be used, 3 when the terminal folder
// is in use by another program (the window or another run): one folder has
// one user at a time.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include "DiagOperacoes.h"
#include "data/Configuracao.h"
#include "data/PastaTerminal.h"
#include "data/Regional.h"
#include "data/TTravaPasta.h"
#include "host/ArquivosTerminal.h"
#include "host/TfmPagviaBaseTrans.h"

namespace {

QString Ajuda(const QCommandLineParser &args) {
  QString texto = args.helpText();
  texto += QStringLiteral("\nForma antiga: termora-diag <pasta existente> <operação> "
                          "[nome=valor ...]\n\nOperações e seus parâmetros:\n");
  for (const QString &n : DiagOperacoes::Nomes())
    texto += QStringLiteral("  ") + n + QLatin1Char('\n');
  texto += QStringLiteral(
      "\nCampos da sessão aceitos: g_cpf g_token g_codprod g_parcela g_tipoproc g_cvccartao "
      "g_nrodoc g_cartao g_valor g_nrofatura g_fone1 g_menurecargacel_oper "
      "g_menurecargacel_prod\n\nSaída: 0 aceita pelo host, 1 recusada ou sem resposta, 2 erro "
      "de uso ou pasta inutilizável, 3 pasta em uso por outro programa.\n");
  return texto;
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("termora-diag"));
  QCoreApplication::setApplicationVersion(Configuracao::kVersaoModulo);
  Regional::Inicializa();
  QTextStream saida(stdout);
  QTextStream erros(stderr);

  QCommandLineParser args;
  args.setApplicationDescription(
      QStringLiteral("Executa uma operação do host pela ligação do próprio terminal, numa pasta "
                     "do terminal, e mostra a resposta."));
  const QCommandLineOption ajuda = args.addHelpOption();
  const QCommandLineOption versao = args.addVersionOption();
  const QCommandLineOption opcaoPasta = PastaTerminal::Opcao();
  args.addOption(opcaoPasta);
  args.addPositionalArgument(QStringLiteral("operação"), QStringLiteral("Nome da operação."));
  args.addPositionalArgument(QStringLiteral("nome=valor"),
                             QStringLiteral("Parâmetros da operação e campos da sessão."),
                             QStringLiteral("[nome=valor ...]"));
  if (!args.parse(app.arguments())) {
    erros << "termora-diag: " << args.errorText() << "\n";
    return 2;
  }
  if (args.isSet(ajuda)) {
    saida << Ajuda(args);
    return 0;
  }
  if (args.isSet(versao)) {
    saida << "termora-diag " << Configuracao::kVersaoModulo << "\n";
    return 0;
  }

  QStringList resto = args.positionalArguments();
  QString pasta;
  if (!args.isSet(opcaoPasta) && !resto.isEmpty() && !DiagOperacoes::Existe(resto.first())) {
    // The older form: an existing folder first (a mistyped one is not made).
    if (!QDir(resto.first()).exists() || resto.size() < 2) {
      erros << Ajuda(args);
      return 2;
    }
    pasta = QDir(resto.takeFirst()).absolutePath();
  } else {
    pasta = PastaTerminal::Escolhe(args.value(opcaoPasta), QCoreApplication::applicationDirPath());
  }
  if (resto.isEmpty()) {
    erros << Ajuda(args);
    return 2;
  }
  QHash<QString, QString> parametros;
  for (const QString &a : resto.mid(1)) {
    const qsizetype igual = a.indexOf('=');
    if (igual <= 0) {
      erros << "parâmetro sem '=': " << a << "\n";
      return 2;
    }
    parametros.insert(a.left(igual), a.mid(igual + 1));
  }

  QString erroPasta;
  if (!PastaTerminal::Prepara(pasta, &erroPasta)) {
    erros << "termora-diag: " << erroPasta << "\n";
    return 2;
  }
  TTravaPasta trava;
  if (!trava.Trava(pasta)) {
    erros << "termora-diag: " << trava.Erro() << "\n";
    return 3;
  }
  TfmPagviaBaseTrans trans(pasta);
  // what the window says at start-up, said at every run
  for (const QString &problema : ArquivosTerminal::Problemas(pasta, trans.Diario()))
    erros << "termora-diag: " << problema << "\n";
  // said before the call: the link will not use such a contingency address
  const QString contingencia = Configuracao::ErroContingencia(trans.GetIp1(), trans.GetIp2());
  if (!contingencia.isEmpty())
    erros << "termora-diag: " << contingencia << "\n";
  erros.flush();
  int resultado = 0;
  QString erro;
  if (!DiagOperacoes::Executa(trans, resto.first(), parametros, resultado, erro)) {
    erros << erro << "\n";
    return 2;
  }
  DiagOperacoes::Imprime(trans, resto.first(), resultado, saida);
  return resultado == 0 ? 0 : 1;
}
