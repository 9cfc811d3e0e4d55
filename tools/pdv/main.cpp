// termora-pdv: talks to the terminal's HTTP interface as a sales program
// would.
//
//   termora-pdv [--pasta <pasta do terminal>] [--porta N --token T] <comando>
//     venda <valor> --referencia R [--tipo vista|parcelado_loja|parcelado_adm]
//           [--parcelas N]          starts the sale and waits for its outcome
//     cancela <nsu> --referencia R  starts the cancellation and waits
//     consulta <referencia>         the operation as it stands
//     confirma <referencia>         confirms an approved sale
//     desfaz <referencia>           undoes an approved sale not confirmed
//     estado                        the terminal's state
//
// The port and the token come from "PAGVIAINTEGRACAO.INI" in the terminal
// folder (the current folder by default) unless given. The amount is in
// reais ("25,00", "25"). Prints the JSON answer. Exit status: 0 done (a sale
// or cancellation approved), 1 not approved or refused by the terminal, 2 a
// usage error, 3 no answer from the terminal.
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

namespace {

QTextStream saida(stdout);
QTextStream erros(stderr);

struct TResposta {
  int status = 0; // 0: no answer
  QJsonObject json;
};

struct TCliente {
  QNetworkAccessManager rede;
  quint16 porta = 0;
  QByteArray token;

  TResposta Pede(const QByteArray &metodo, const QString &caminho, const QJsonObject &corpo = {}) {
    QNetworkRequest req(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(porta).arg(caminho)));
    req.setRawHeader("Authorization", "Bearer " + token);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // the longest wait of the interface, and some
    req.setTransferTimeout(75000);
    const QByteArray dados =
        metodo == "POST" ? QJsonDocument(corpo).toJson(QJsonDocument::Compact) : QByteArray();
    QNetworkReply *r = rede.sendCustomRequest(req, metodo, dados);
    QEventLoop laco;
    QObject::connect(r, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    laco.exec();
    TResposta resposta;
    resposta.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    resposta.json = QJsonDocument::fromJson(r->readAll()).object();
    if (resposta.status == 0)
      erros << "termora-pdv: sem resposta do terminal: " << r->errorString() << "\n";
    r->deleteLater();
    return resposta;
  }
};

int Uso() {
  erros << "uso: termora-pdv [--pasta P] [--porta N --token T] <comando>\n"
           "  venda <valor> --referencia R [--tipo vista|parcelado_loja|parcelado_adm] "
           "[--parcelas N]\n"
           "  cancela <nsu> --referencia R\n"
           "  consulta <referencia> | confirma <referencia> | desfaz <referencia> | estado\n";
  return 2;
}

// "25,00", "25.5", "25" in reais to cents; -1 when it is not an amount.
qint64 Centavos(QString texto) {
  texto.replace(QLatin1Char('.'), QLatin1Char(','));
  const QStringList partes = texto.split(QLatin1Char(','));
  if (partes.size() > 2 || partes[0].isEmpty() || partes[0].size() > 13 ||
      (partes.size() == 2 && (partes[1].isEmpty() || partes[1].size() > 2)))
    return -1;
  for (const QString &p : partes)
    for (QChar c : p)
      if (!c.isDigit())
        return -1;
  const QString cent = partes.size() == 2 ? partes[1].leftJustified(2, QLatin1Char('0')) : "00";
  return partes[0].toLongLong() * 100 + cent.toLongLong();
}

int Imprime(const TResposta &r) {
  if (r.status == 0)
    return 3;
  saida << QJsonDocument(r.json).toJson(QJsonDocument::Indented);
  saida.flush();
  return r.status >= 200 && r.status < 300 ? 0 : 1;
}

// Waits for the operation started to settle, then prints it.
int Acompanha(TCliente &c, const QString &referencia) {
  for (;;) {
    const TResposta r = c.Pede("GET", QStringLiteral("/v1/vendas/%1?aguardar=60")
                                          .arg(QString::fromLatin1(QUrl::toPercentEncoding(referencia))));
    if (r.status != 200)
      return Imprime(r);
    if (r.json.value(QLatin1String("estado")).toString() != QLatin1String("em_andamento")) {
      Imprime(r);
      return r.json.value(QLatin1String("estado")).toString() == QLatin1String("aprovada") ? 0 : 1;
    }
    erros << "tela: " << r.json.value(QLatin1String("tela")).toString() << "\n";
    erros.flush();
  }
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QHash<QString, QString> opcoes;
  QStringList posicionais;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i].startsWith(QLatin1String("--"))) {
      if (i + 1 >= args.size())
        return Uso();
      opcoes.insert(args[i].mid(2), args[i + 1]);
      ++i;
    } else {
      posicionais << args[i];
    }
  }
  if (posicionais.isEmpty())
    return Uso();
  TCliente c;
  const QString pasta = opcoes.value(QStringLiteral("pasta"), QDir::currentPath());
  {
    QSettings ini(pasta + QStringLiteral("/PAGVIAINTEGRACAO.INI"), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Integracao"));
    c.porta = quint16(
        opcoes.value(QStringLiteral("porta"), ini.value(QStringLiteral("PORTA_HTTP")).toString())
            .toUInt());
    c.token = opcoes.value(QStringLiteral("token"), ini.value(QStringLiteral("TOKEN")).toString())
                  .toLatin1();
  }
  if (c.porta == 0 || c.token.isEmpty()) {
    erros << "termora-pdv: porta ou token desconhecidos (--pasta, ou --porta e --token)\n";
    return 2;
  }
  const QString comando = posicionais[0];
  const QString arg = posicionais.value(1);
  const QString ref = opcoes.value(QStringLiteral("referencia"));
  const QString refUrl = QString::fromLatin1(QUrl::toPercentEncoding(arg));
  if (comando == QLatin1String("estado"))
    return Imprime(c.Pede("GET", QStringLiteral("/v1/estado")));
  if (comando == QLatin1String("consulta") && !arg.isEmpty())
    return Imprime(c.Pede("GET", QStringLiteral("/v1/vendas/") + refUrl));
  if ((comando == QLatin1String("confirma") || comando == QLatin1String("desfaz")) &&
      !arg.isEmpty())
    return Imprime(c.Pede("POST", QStringLiteral("/v1/vendas/%1/%2")
                                      .arg(refUrl, comando == QLatin1String("confirma")
                                                       ? QStringLiteral("confirmacao")
                                                       : QStringLiteral("desfazimento"))));
  if ((comando == QLatin1String("venda") || comando == QLatin1String("cancela")) &&
      !arg.isEmpty() && !ref.isEmpty()) {
    QJsonObject corpo{{QStringLiteral("referencia"), ref}};
    QString caminho = QStringLiteral("/v1/cancelamentos");
    if (comando == QLatin1String("venda")) {
      const qint64 valor = Centavos(arg);
      if (valor <= 0) {
        erros << "termora-pdv: valor inválido: " << arg << "\n";
        return 2;
      }
      corpo.insert(QStringLiteral("valor"), double(valor));
      if (opcoes.contains(QStringLiteral("tipo")))
        corpo.insert(QStringLiteral("tipo"), opcoes.value(QStringLiteral("tipo")));
      if (opcoes.contains(QStringLiteral("parcelas")))
        corpo.insert(QStringLiteral("parcelas"), opcoes.value(QStringLiteral("parcelas")).toInt());
      caminho = QStringLiteral("/v1/vendas");
    } else {
      corpo.insert(QStringLiteral("nsu"), arg);
    }
    const TResposta r = c.Pede("POST", caminho, corpo);
    if (r.status != 201 && r.status != 200)
      return Imprime(r) == 3 ? 3 : 1;
    return Acompanha(c, ref);
  }
  return Uso();
}
