/*
 * Runs a file exchange with a point-of-sale program. A 200 ms timer polls req/ for the request
 * file, and Verifica reads and validates it with Le, moving rejected files aside. Processa turns
 * the headers ATV, CRT, CNC, ADM, CNF and NCN into calls on TIntegracaoPdv. Every answer is
 * written to resp/ through ArquivoSeguro, a status file first and then a response under the
 * request's name. Requests whose operation has not settled wait in m_aguardando until
 * OperacaoAlterada reaches Alterada for their reference. Inicia must succeed before polling
 * starts.
 */
#include "integracao/TArquivosPdv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "crypto/Ansi.h"
#include "data/ArquivoSeguro.h"
#include "integracao/TIntegracaoPdv.h"

namespace {

// Requests larger than 64 KiB are refused; Verifica reads one byte more to detect them.
constexpr int kMaxArquivo = 64 * 1024;
constexpr int kMaxReferencia = 40;

// Accepts 1 to max ASCII digits: "0150" passes, while "", "-5" and "1,50" fail.
bool Digitos(const QString &s, int max) {
  if (s.isEmpty() || s.size() > max)
    return false;
  for (QChar c : s)
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
  return true;
}

} // namespace

TArquivosPdv::TArquivosPdv(TIntegracaoPdv &pdv, const QString &pasta, QObject *parent)
    : QObject(parent), m_pdv(pdv), m_pasta(pasta) {
  // the folder may be a share where change notices do not arrive: it is looked at
  m_relogio.setInterval(200);
  connect(&m_relogio, &QTimer::timeout, this, &TArquivosPdv::Verifica);
  connect(&m_pdv, &TIntegracaoPdv::OperacaoAlterada, this, &TArquivosPdv::Alterada);
}

bool TArquivosPdv::Inicia(QString *erro) {
  for (const char *sub : {"req", "resp"})
    if (!QDir().mkpath(m_pasta + QLatin1Char('/') + QLatin1String(sub))) {
      *erro = QStringLiteral("A pasta de troca de arquivos %1 não pôde ser criada.").arg(m_pasta);
      return false;
    }
  m_relogio.start();
  return true;
}

bool TArquivosPdv::Le(const QByteArray &bytes, QMap<QString, QString> &campos, QString *erro) {
  // "003-000 = 1500" gives the key "003-000" and the value "1500"; any number of spaces may come
  // before '=' and at most one after it, and the value is trimmed when stored.
  static const QRegularExpression linha(QStringLiteral("^(\\d{3}-\\d{3}) *= ?(.*)$"));
  campos.clear();
  bool fim = false;
  // Both CRLF and LF endings are accepted; blank lines are skipped anywhere, even after 999-999.
  for (QByteArray l : bytes.split('\n')) {
    if (l.endsWith('\r'))
      l.chop(1);
    if (l.trimmed().isEmpty())
      continue;
    // Any non-blank line after 999-999 rejects the whole file.
    if (fim) {
      *erro = QStringLiteral("Há linhas depois de 999-999.");
      return false;
    }
    const QRegularExpressionMatch m = linha.match(Ansi::DeAnsi(l));
    if (!m.hasMatch()) {
      *erro = QStringLiteral("Linha fora do formato NNN-NNN = valor: %1")
                  .arg(Ansi::DeAnsi(l.left(60)));
      return false;
    }
    // The terminator's value is ignored; a repeated key keeps its last value, because QMap::insert
    // replaces.
    if (m.captured(1) == QLatin1String("999-999"))
      fim = true;
    else
      campos.insert(m.captured(1), m.captured(2).trimmed());
  }
  if (!fim) {
    *erro = QStringLiteral("Arquivo sem a linha final 999-999.");
    return false;
  }
  // The 000-000 header must be present and non-empty.
  if (campos.value(QStringLiteral("000-000")).isEmpty()) {
    *erro = QStringLiteral("Arquivo sem o cabeçalho 000-000.");
    return false;
  }
  return true;
}

QByteArray TArquivosPdv::Escreve(const TCampos &campos) {
  QByteArray b;
  for (const auto &[campo, valor] : campos) {
    QString v = valor;
    // Line breaks are removed from values so that each field stays on one line.
    v.remove(QLatin1Char('\r'));
    v.remove(QLatin1Char('\n'));
    b += Ansi::ParaAnsi(campo + QStringLiteral(" = ") + v) + "\r\n";
  }
  // Every answer ends with the 999-999 line.
  b += "999-999 = 0\r\n";
  return b;
}

bool TArquivosPdv::Grava(const QString &nome, const TCampos &campos) {
  // a temporary file in resp/, then the rename: the software never reads half
  return ArquivoSeguro::Grava(m_pasta + QStringLiteral("/resp/") + nome, Escreve(campos));
}

void TArquivosPdv::Verifica() {
  const QString caminho = m_pasta + QStringLiteral("/req/") + kPedido;
  QFile f(caminho);
  // A missing or unopenable file is left for the next tick.
  if (!f.exists() || !f.open(QIODevice::ReadOnly))
    return;
  const QByteArray bytes = f.read(kMaxArquivo + 1);
  f.close();
  QMap<QString, QString> campos;
  QString erro;
  if (bytes.size() > kMaxArquivo)
    erro = QStringLiteral("Arquivo grande demais.");
  else if (Le(bytes, campos, &erro))
    erro.clear();
  if (!erro.isEmpty()) {
    // kept for whoever looks into it, out of the way of the next request
    const QString recusados = m_pasta + QLatin1Char('/') + kRecusados;
    QDir().mkpath(recusados);
    const QString destino =
        recusados + QStringLiteral("/IntPos-%1.001")
                        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz")));
    // The rejected file is renamed with a millisecond timestamp; if the rename fails it is
    // deleted, so the same file is not refused again at every tick.
    if (!QFile::rename(caminho, destino))
      QFile::remove(caminho);
    Recusa(campos, erro);
    return;
  }
  // taken: the request is ours; an old answer must not pass for its answer
  if (!QFile::remove(caminho))
    return;
  QFile::remove(m_pasta + QStringLiteral("/resp/") + kPedido);
  Processa(bytes);
}

void TArquivosPdv::Recusa(const QMap<QString, QString> &campos, const QString &motivo) {
  const QString cab = campos.value(QStringLiteral("000-000"));
  const QString id = campos.value(QStringLiteral("001-000"));
  Grava(kStatus, {{QStringLiteral("000-000"), cab}, {QStringLiteral("001-000"), id}});
  RespondeSimples(cab, id, false, QStringLiteral("Arquivo recusado: ") + motivo);
}

void TArquivosPdv::Processa(const QByteArray &bytes) {
  QMap<QString, QString> campos;
  QString erro;
  // The bytes already passed Le in Verifica, so the result is not checked again.
  Le(bytes, campos, &erro);
  const QString cab = campos.value(QStringLiteral("000-000")).toUpper();
  const QString id = campos.value(QStringLiteral("001-000"));
  // A status file echoing header and identification is written before any processing, for every
  // accepted request.
  Grava(kStatus, {{QStringLiteral("000-000"), cab}, {QStringLiteral("001-000"), id}});
  if (cab == QLatin1String("ATV"))
    return; // the acknowledgement is the answer
  // The header is uppercased, so "crt" counts as CRT.
  const bool operacao = cab == QLatin1String("CRT") || cab == QLatin1String("CNC") ||
                        cab == QLatin1String("ADM");
  if (!operacao && cab != QLatin1String("CNF") && cab != QLatin1String("NCN"))
    return RespondeSimples(cab, id, false, QStringLiteral("Operação desconhecida: %1").arg(cab));
  // The identification must hold 1 to 40 characters.
  if (id.isEmpty() || id.size() > kMaxReferencia)
    return RespondeSimples(
        cab, id, false,
        QStringLiteral("Campo 001-000 vazio ou com mais de %1 caracteres.").arg(kMaxReferencia));
  if (!operacao) {
    // the sale is named by the control value its answer gave
    const QString controle = campos.value(QStringLiteral("027-000"), id);
    const bool confirma = cab == QLatin1String("CNF");
    const auto d = confirma ? m_pdv.Confirma(controle, &erro) : m_pdv.Desfaz(controle, &erro);
    switch (d) {
    case TIntegracaoPdv::TDecisao::Feita: {
      const TOperacaoPdv *op = m_pdv.Operacao(controle);
      // A done undo whose operation has not settled is queued under the control value and answered
      // later by Alterada.
      if (!confirma && op && !TIntegracaoPdv::Assentada(*op)) {
        m_aguardando.append({cab, id, QString(), controle});
        return;
      }
      return RespondeSimples(cab, id, true,
                             confirma ? QStringLiteral("Venda confirmada.")
                                      : QStringLiteral("Venda desfeita."),
                             controle);
    }
    case TIntegracaoPdv::TDecisao::Desconhecida:
      return RespondeSimples(cab, id, false,
                             QStringLiteral("Venda não encontrada: %1").arg(controle), controle);
    case TIntegracaoPdv::TDecisao::Conflito:
    case TIntegracaoPdv::TDecisao::ErroArquivo:
      return RespondeSimples(cab, id, false, erro, controle);
    }
    return;
  }
  TOperacaoPdv pedido;
  pedido.referencia = id;
  pedido.origem = QStringLiteral("arquivo");
  pedido.docFiscal = campos.value(QStringLiteral("002-000"));
  if (cab == QLatin1String("CRT")) {
    pedido.tipo = TTipoOperacaoPdv::Venda;
    const QString valor = campos.value(QStringLiteral("003-000"));
    // The value is in cents: "1500" is accepted, while "0", "" and 16 digits are refused.
    if (!Digitos(valor, 15) || valor.toLongLong() <= 0)
      return RespondeSimples(cab, id, false,
                             QStringLiteral("Valor inválido no campo 003-000: \"%1\" (centavos, "
                                            "1 a 15 dígitos, acima de zero).")
                                 .arg(valor));
    pedido.valor = valor.toLongLong();
  } else if (cab == QLatin1String("CNC")) {
    pedido.tipo = TTipoOperacaoPdv::Cancelamento;
    pedido.nsuCancelar = campos.value(QStringLiteral("012-000"));
    // The NSU to cancel must hold 1 to 20 digits.
    if (!Digitos(pedido.nsuCancelar, 20))
      return RespondeSimples(cab, id, false,
                             QStringLiteral("NSU inválido no campo 012-000: \"%1\".")
                                 .arg(pedido.nsuCancelar));
  } else {
    pedido.tipo = TTipoOperacaoPdv::Adm;
  }
  // The operation is keyed by its own identification, so the queue entry uses id as its reference.
  const TAguarda a{cab, id, pedido.docFiscal, id};
  switch (m_pdv.NovaOperacao(pedido, &erro)) {
  case TIntegracaoPdv::TAceite::Nova:
    m_aguardando.append(a);
    return;
  // A repeated identification is answered from the stored operation once it has settled; otherwise
  // it waits like a new one.
  case TIntegracaoPdv::TAceite::Repetida: {
    const TOperacaoPdv *op = m_pdv.Operacao(id);
    if (op && TIntegracaoPdv::Assentada(*op))
      return RespondeOperacao(a, *op);
    m_aguardando.append(a);
    return;
  }
  case TIntegracaoPdv::TAceite::Ocupado:
  case TIntegracaoPdv::TAceite::ErroArquivo:
    return RespondeSimples(cab, id, false, erro);
  }
}

void TArquivosPdv::RespondeSimples(const QString &cabecalho, const QString &identificacao, bool ok,
                                   const QString &texto, const QString &controle) {
  TCampos c{{QStringLiteral("000-000"), cabecalho},
            {QStringLiteral("001-000"), identificacao},
            {QStringLiteral("009-000"), ok ? QStringLiteral("0") : QStringLiteral("1")}};
  if (!controle.isEmpty())
    c.append({QStringLiteral("027-000"), controle});
  c.append({QStringLiteral("030-000"), texto});
  Grava(kPedido, c);
}

void TArquivosPdv::RespondeOperacao(const TAguarda &a, const TOperacaoPdv &op) {
  if (a.cabecalho == QLatin1String("CNF") || a.cabecalho == QLatin1String("NCN")) {
    const bool desfeita = op.confirmacao == TConfirmacaoPdv::Desfeita;
    return RespondeSimples(a.cabecalho, a.identificacao, desfeita,
                           desfeita ? QStringLiteral("Venda desfeita.")
                                    : QStringLiteral("Desfazimento não aceito pelo host; o "
                                                     "terminal o envia de novo."),
                           a.referencia);
  }
  const bool aprovada = op.estado == TEstadoPdv::Aprovada;
  QString status = aprovada ? QStringLiteral("0") : QStringLiteral("1");
  bool ok = false;
  // A refused operation with a nonzero numeric code uses that code as status, so "05" stays "05";
  // a zero or non-numeric code gives "1".
  if (op.estado == TEstadoPdv::Recusada && op.codResp.toInt(&ok) != 0 && ok)
    status = op.codResp;
  TCampos c{{QStringLiteral("000-000"), a.cabecalho},
            {QStringLiteral("001-000"), a.identificacao}};
  if (!a.documento.isEmpty())
    c.append({QStringLiteral("002-000"), a.documento});
  if (op.tipo == TTipoOperacaoPdv::Venda)
    c.append({QStringLiteral("003-000"), QString::number(op.valor)});
  c.append({QStringLiteral("009-000"), status});
  if (!op.bandeira.isEmpty())
    c.append({QStringLiteral("010-000"), op.bandeira});
  if (!op.nsu.isEmpty())
    c.append({QStringLiteral("012-000"), op.nsu});
  if (!op.nsuRede.isEmpty())
    c.append({QStringLiteral("013-000"), op.nsuRede});
  if (!op.data.isEmpty())
    c.append({QStringLiteral("022-000"), op.data});
  if (!op.hora.isEmpty())
    c.append({QStringLiteral("023-000"), op.hora});
  // 027-000 is sent only for approved sales; it carries the reference that CNF and NCN later name.
  if (aprovada && op.tipo == TTipoOperacaoPdv::Venda)
    c.append({QStringLiteral("027-000"), op.referencia});
  if (aprovada && !op.cupom.isEmpty()) {
    // Receipt lines run from the first copy, then the second, counted in 028-000 and numbered
    // 029-001, 029-002 and so on.
    const QStringList linhas = op.LinhasCupom(1) + op.LinhasCupom(2);
    c.append({QStringLiteral("028-000"), QString::number(linhas.size())});
    for (int i = 0; i < linhas.size(); ++i)
      c.append({QStringLiteral("029-%1").arg(i + 1, 3, 10, QLatin1Char('0')), linhas[i]});
  }
  QString texto = op.mensagem;
  if (op.confirmacao == TConfirmacaoPdv::Desfazendo || op.confirmacao == TConfirmacaoPdv::Desfeita)
    texto = QStringLiteral("Venda desfeita: ") + op.mensagem;
  c.append({QStringLiteral("030-000"), texto});
  Grava(kPedido, c);
}

void TArquivosPdv::Alterada(const QString &referencia) {
  const TOperacaoPdv *op = m_pdv.Operacao(referencia);
  if (!op)
    return;
  // The copy gives the whole loop one snapshot of the operation to answer from.
  const TOperacaoPdv copia = *op;
  const bool assentada = TIntegracaoPdv::Assentada(copia);
  for (int i = 0; i < m_aguardando.size();) {
    // an undo is answered at its first try, an operation once it settles
    const bool desfaz = m_aguardando[i].cabecalho == QLatin1String("NCN");
    // An NCN is answered on the first change even if the operation has not settled;
    // RespondeOperacao then reports whether it was undone.
    if (m_aguardando[i].referencia == referencia && (assentada || desfaz)) {
      // takeAt shifts the next entry into i, so the index is not advanced.
      const TAguarda a = m_aguardando.takeAt(i);
      RespondeOperacao(a, copia);
    } else {
      ++i;
    }
  }
}
