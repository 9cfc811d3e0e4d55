// The transaction log files: the whole journal written out in fixed-width
// columns, on demand ("Gerar Arquivo") and at every closing, before the
// closing empties the journal. Only the masked card number is ever written.
// A record whose host call failed is followed by a line saying why.
#include <QDir>
#include <QFileInfo>

#include "TfmPagviaTrans.h"
#include "crypto/Ansi.h"
#include "data/ArquivoSeguro.h"

namespace {

struct TColunaLog {
  const char *titulo;
  int largura;   // 0: the whole text
  bool esquerda; // padded on the right
};

// "%-21.21s %-30.30s %3.3s %-35.35s %11.11s %8.8s %6.6s %10.10s %-16.16s
//  %10.10s %3.3s %3.3s %3.3s %4.4s %-50.50s %6.6s %-s"
const TColunaLog kColunas[] = {
    {"DATAHORA", 21, true},  {"IP/PORTA HOST", 30, true}, {"SIT", 3, false},
    {"TRANSACAO", 35, true}, {"CREDENCIADO", 11, false},  {"TERMINAL", 8, false},
    {"NSU", 6, false},       {"NSU_REDE", 10, false},     {"CARTAO", 16, true},
    {"VALOR", 10, false},    {"PAR", 3, false},           {"TOP", 3, false},
    {"TTR", 3, false},       {"ERRO", 4, false},          {"DESCERRO", 50, true},
    {"DESFAZ", 6, false},    {"CUPOM", 0, true},
};

} // namespace

QString TfmPagviaTrans::LinhaLogTransacao(const QStringList &colunas) {
  QString linha;
  int i = 0;
  for (const TColunaLog &c : kColunas) {
    const QString t = colunas.value(i);
    if (i++ > 0)
      linha += QLatin1Char(' ');
    if (c.largura == 0)
      linha += t;
    else if (c.esquerda)
      linha += t.left(c.largura).leftJustified(c.largura);
    else
      linha += t.left(c.largura).rightJustified(c.largura);
  }
  return linha;
}

QString TfmPagviaTrans::NomeArqLogTransFechamento(const QDateTime &quando) {
  return QStringLiteral("Pagvia_LogTransFecham_") +
         quando.toString(QStringLiteral("yyMMddHHmmss")) + QStringLiteral(".txt");
}

void TfmPagviaTrans::GerarArqLogTransFechamento() {
  // The closing empties the journal: its log is the day's only record, and
  // is never written over. A second closing in the same second (a host
  // that says the terminal is closed already) takes a counter.
  const QString nome = NomeArqLogTransFechamento(QDateTime::currentDateTime());
  const QDir log(QDir(Pasta()).filePath(QStringLiteral("log")));
  QString unico = nome;
  for (int n = 2;
       QFileInfo::exists(log.filePath(unico)) || QFileInfo(log.filePath(unico)).isSymLink(); ++n)
    unico = nome.chopped(4) + QLatin1Char('_') + QString::number(n) + QStringLiteral(".txt");
  GerarArquivoTransacao(unico);
}

bool TfmPagviaTrans::EstadoBotoes() const {
  return const_cast<TfmPagviaTrans *>(this)->ListaTrans().RecordCount() > 0;
}

void TfmPagviaTrans::GerarArquivoTransacao(const QString &p_nomefile) {
  // "log" in the terminal folder (the program's own folder), where the
  // button's hint promises it.
  QDir pasta(Pasta());
  if (!pasta.exists(QStringLiteral("log")) && !pasta.mkdir(QStringLiteral("log")))
    return;
  QStringList titulos;
  for (const TColunaLog &c : kColunas)
    titulos << QString::fromLatin1(c.titulo);
  QByteArray dados;
  Ansi::Acrescenta(dados, LinhaLogTransacao(titulos) + QStringLiteral("\r\n"));
  TDataSet &ds = ListaTrans();
  auto campo = [&ds](const char *nome) { return ds.FieldByName(QLatin1String(nome)).AsString(); };
  for (ds.First(); !ds.Eof(); ds.Next()) {
    const QStringList colunas = {
        campo("DATAHORA"),
        campo("IP") + QLatin1Char(':') + campo("PORTA"),
        campo("SITUACAO"),
        campo("DESCTRANS"),
        campo("CREDENCIADO"),
        campo("TERMINAL"),
        campo("NSU"),
        campo("NSU_REDE"),
        campo("CARTAO_MASCARA"),
        campo("VALOR"),
        campo("PARCELA"),
        campo("TIPOOPER"),
        campo("TIPOTRANS"),
        campo("CODRESP"),
        campo("DESCRESP"),
        QString::number(ds.FieldByName(QStringLiteral("ENVIO_DESFAZ")).AsInteger()),
        campo("CUPOM"),
    };
    Ansi::Acrescenta(dados, LinhaLogTransacao(colunas) + QStringLiteral("\r\n"));
    // Why the link failed goes on a line of its own under the record, blank
    // where the date stands, so the record's columns keep their places.
    const QString motivo = campo("MOTIVO_CONEXAO");
    if (!motivo.isEmpty())
      Ansi::Acrescenta(dados, QString(kColunas[0].largura + 1, QLatin1Char(' ')) +
                                  QStringLiteral("MOTIVO: ") + motivo + QStringLiteral("\r\n"));
  }
  ds.First();
  // a failure leaves the old file and says nothing: the closing goes on
  ArquivoSeguro::Grava(pasta.filePath(QStringLiteral("log/") + p_nomefile), dados);
}
