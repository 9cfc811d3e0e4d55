#include "app/TCupomTela.h"

#include <QAbstractTextDocumentLayout>
#include <QFileDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include "app/FormatosTela.h"
#include "data/TfmApl.h"

using FormatosTela::CentralizaTexto;

namespace {

const QString kMargem = QStringLiteral("   ");

// DDMMYYYY -> DD/MM/YYYY; the separators are inserted whatever the text holds.
QString FormataDataTr(const QString &d) {
  return d.mid(0, 2) + QLatin1Char('/') + d.mid(2, 2) + QLatin1Char('/') + d.mid(4, 4);
}

// HHMMSS -> HH:MM:SS.
QString FormataHoraTr(const QString &h) {
  return h.mid(0, 2) + QLatin1Char(':') + h.mid(2, 2) + QLatin1Char(':') + h.mid(4, 2);
}

// The receipt file is one line per field: a control character left in a
// string value would split its line and lose the rest of the receipt on the
// next reading. The layout skips them anyway, so nothing visible is lost.
using DataSetTexto::SemControle;

const QVector<TDefCampo> &CamposCupom() {
  static const QVector<TDefCampo> campos = {
      {QStringLiteral("STRCUPOM"), TTipoCampo::String, 4000},
      {QStringLiteral("TERMINAL"), TTipoCampo::String, 20},
      {QStringLiteral("NSU"), TTipoCampo::String, 20},
      {QStringLiteral("DATATR"), TTipoCampo::String, 10},
      {QStringLiteral("HORATR"), TTipoCampo::String, 10},
      {QStringLiteral("STRCUPOM1"), TTipoCampo::String, 4000},
      {QStringLiteral("STRCUPOM2"), TTipoCampo::String, 4000},
      {QStringLiteral("TIPO_COMANDO"), TTipoCampo::Integer, 0},
  };
  return campos;
}

const QString kTextoImpressoraAusente =
    QStringLiteral("Impressora \"%1\" não encontrada: o cupom não foi impresso.");
const QString kTextoImpressoraParada =
    QStringLiteral("Impressora \"%1\" parada: o cupom não foi impresso.");
const QString kTextoImpressaoFalhou =
    QStringLiteral("Falha ao imprimir na impressora \"%1\": o cupom não foi impresso.");
const QString kTextoReimpressao =
    QStringLiteral("O cupom continua na tela e pode ser reimpresso pelo menu 5 - Reimpressão.");

} // namespace

TCupomTela::TCupomTela(const QString &pasta, QPlainTextEdit *Editor, QPushButton *btImprimirCupom,
                       TfmApl *janela, QObject *parent)
    : QObject(parent), m_pasta(pasta), m_editor(Editor), m_btImprimir(btImprimirCupom),
      m_janela(janela) {
  mdStrCupom.DefineCampos(CamposCupom());
  mdStrCupom.Open();
  if (m_editor) {
    m_editor->setReadOnly(true);
    m_editor->setUndoRedoEnabled(false);
  }
  if (m_btImprimir) {
    m_btImprimir->setText(QStringLiteral("Imprimir"));
    m_btImprimir->setToolTip(DicaBotaoImprimir());
    connect(m_btImprimir, &QPushButton::clicked, this, &TCupomTela::btImprimirCupomClick);
  }
}

TCupomTela::~TCupomTela() = default;

void TCupomTela::DefineBotaoOk(QWidget *btTecla_Ok) {
  m_btTeclaOk = btTecla_Ok;
}

const QString &TCupomTela::DicaBotaoImprimir() {
  static const QString dica =
      QStringLiteral("Gravando o cupom em PDF na seguinte situação:\n"
                     "\n"
                     "Quando o nome da impressora  for em branco, e a Impressão Manual \n"
                     "acionada. Com um cupom a ser Impresso pelo Botão Imprimir, o sistema\n"
                     "pedirá o nome de um arquivo para gravar o cupom em PDF.");
  return dica;
}

void TCupomTela::SeparaViasCupom() {
  g_strcupom_via1.clear();
  g_strcupom_via2.clear();
  const qsizetype barra = g_strcupom.indexOf(QLatin1Char('|'));
  if (barra < 0) {
    g_strcupom_via1 = g_strcupom;
    g_strcupom_via2 = g_strcupom;
    return;
  }
  g_strcupom_via1 = g_strcupom.left(barra);
  const qsizetype fim = g_strcupom.indexOf(QLatin1Char('|'), barra + 1);
  g_strcupom_via2 = g_strcupom.mid(barra + 1, fim < 0 ? -1 : fim - barra - 1);
}

void TCupomTela::ArmazenaCupom() {
  SeparaViasCupom();
  DataSetTexto::InicializaClientDataSet(mdStrCupom);
  mdStrCupom.Append();
  mdStrCupom.FieldByName(QStringLiteral("STRCUPOM")).SetAsString(SemControle(g_strcupom));
  mdStrCupom.FieldByName(QStringLiteral("TERMINAL")).SetAsString(SemControle(g_terminal));
  mdStrCupom.FieldByName(QStringLiteral("NSU")).SetAsString(SemControle(g_nsu));
  mdStrCupom.FieldByName(QStringLiteral("DATATR")).SetAsString(SemControle(g_data_tr));
  mdStrCupom.FieldByName(QStringLiteral("HORATR")).SetAsString(SemControle(g_hora_tr));
  mdStrCupom.FieldByName(QStringLiteral("STRCUPOM1")).SetAsString(SemControle(g_strcupom_via1));
  mdStrCupom.FieldByName(QStringLiteral("STRCUPOM2")).SetAsString(SemControle(g_strcupom_via2));
  mdStrCupom.FieldByName(QStringLiteral("TIPO_COMANDO")).SetAsInteger(g_tipo_comando_impcupom);
  mdStrCupom.Post();
  GravarCupom();
}

void TCupomTela::LerCupom() {
  mdStrCupom.Close();
  DataSetTexto::LerTexto(m_pasta, kArquivoCupom, mdStrCupom);
  mdStrCupom.First();
  const bool vazio = mdStrCupom.IsEmpty();
  auto texto = [&](const char *campo) {
    return vazio ? QString() : mdStrCupom.FieldByName(QLatin1String(campo)).AsString();
  };
  g_strcupom = texto("STRCUPOM");
  g_terminal = texto("TERMINAL");
  g_nsu = texto("NSU");
  g_data_tr = texto("DATATR");
  g_hora_tr = texto("HORATR");
  g_strcupom_via1 = texto("STRCUPOM1");
  g_strcupom_via2 = texto("STRCUPOM2");
  g_tipo_comando_impcupom =
      vazio ? 0 : mdStrCupom.FieldByName(QStringLiteral("TIPO_COMANDO")).AsInteger();
}

bool TCupomTela::GravarCupom() {
  return DataSetTexto::GravarTexto(m_pasta, kArquivoCupom, mdStrCupom);
}

void TCupomTela::ImprimirCupom(int via, const QString &marca) {
  if (m_mostraLinhaMenu) {
    m_mostraLinhaMenu(QStringLiteral("Imprimindo Cupom."), 0);
    m_mostraLinhaMenu(QStringLiteral("Aguarde....."), 0);
  }
  ArmazenaCupom();

  QString texto = g_strcupom_via1;
  if (via == 2 && !g_strcupom_via2.isEmpty())
    texto = g_strcupom_via2;

  // The copy is laid out whole and put in the pane at once: laid out line
  // by line, every line would scroll and measure the pane again.
  m_lote.emplace();
  ImprimirCabecalhoCupom(via, marca);

  QString linha;
  for (QChar c : texto) {
    if (c == QLatin1Char('@')) {
      ImprimirLinha(linha);
      linha.clear();
    } else if (c.unicode() >= 32) {
      linha.append(c);
    }
  }
  if (!linha.isEmpty())
    ImprimirLinha(linha);
  ImprimirLinhaSeparadorCupom();
  MostraLote();

  PrintCupomAutomatico(via);

  if (m_btTeclaOk)
    m_btTeclaOk->setFocus();
}

void TCupomTela::ImprimirCabecalhoCupom(int /*via*/, const QString &marca) {
  if (!m_editor)
    return;
  if (m_lote)
    m_lote->clear();
  else
    m_editor->clear();
  ImprimirLinhaSeparadorCupom();
  ImprimirLinha(marca);
  ImprimirLinha(QString());
  ImprimirLinha(CentralizaTexto(m_cfg.g_bandeira));
  ImprimirLinha(
      CentralizaTexto(QStringLiteral("NTERM:") + g_terminal + QStringLiteral("  DOC:") + g_nsu));
  ImprimirLinha(CentralizaTexto(QStringLiteral("DATA :") + FormataDataTr(g_data_tr) +
                                QStringLiteral("  ") + FormataHoraTr(g_hora_tr)));
}

void TCupomTela::ImprimirLinha(const QString &texto) {
  // Plain text only: whatever the host sends is shown as typed.
  if (!m_editor)
    return;
  if (m_lote)
    m_lote->append(kMargem + texto);
  else
    m_editor->appendPlainText(kMargem + texto);
}

void TCupomTela::MostraLote() {
  const QStringList linhas = m_lote.value_or(QStringList());
  m_lote.reset();
  if (!m_editor)
    return;
  const QString texto = linhas.join(QLatin1Char('\n'));
  if (m_editor->document()->isEmpty()) {
    // written into the emptied pane in one edit, laid out once
    QTextCursor cursor(m_editor->document());
    cursor.beginEditBlock();
    cursor.insertText(texto);
    cursor.endEditBlock();
  } else {
    m_editor->setPlainText(texto);
  }
  // as when appended to the emptied pane: a pane on screen shows the last line
  if (m_editor->isVisible())
    m_editor->verticalScrollBar()->setValue(m_editor->verticalScrollBar()->maximum());
}

void TCupomTela::ImprimirLinhaSeparadorCupom() {
  ImprimirLinha(kSeparador);
}

void TCupomTela::LimpaEditor() {
  Editor_lines_Text.clear();
  // an empty pane is not redrawn
  if (m_editor && !m_editor->document()->isEmpty())
    m_editor->clear();
}

void TCupomTela::CombinaViaRetida() {
  if (Editor_lines_Text.isEmpty() || !m_editor)
    return;
  m_editor->setPlainText(Editor_lines_Text + QLatin1Char('\n') + m_editor->toPlainText());
}

void TCupomTela::PrintCupomAutomatico(int via) {
  if (!m_editor)
    return;
  const bool manual = m_cfg.g_impressora_manual != 0;
  const bool automatico =
      !m_cfg.g_impressora_nome.isEmpty() && (!manual || m_cfg.g_impressora_cupomtela == 0);
  const bool retida = !Editor_lines_Text.isEmpty();

  if (automatico) {
    // Without page feed the establishment's copy waits for the customer's
    // one, so both come out of the printer on one strip.
    if (m_cfg.g_impressora_semavancapag == 0 || via == 2 || retida) {
      CombinaViaRetida();
      PrintCupom(false);
    } else {
      Editor_lines_Text = m_editor->toPlainText();
    }
  } else if (manual) {
    if (retida) {
      CombinaViaRetida();
      Editor_lines_Text.clear();
    } else if (via == 2) {
      Editor_lines_Text.clear();
    } else {
      Editor_lines_Text = m_editor->toPlainText();
    }
  }
}

void TCupomTela::ImprimeViaRetida() {
  if (Editor_lines_Text.isEmpty() || !m_editor)
    return;
  m_editor->setPlainText(Editor_lines_Text);
  PrintCupom(false);
}

QString TCupomTela::NomeTrabalho() const {
  // Print systems keep job names in their records: receipt lines never go there.
  return QStringLiteral("Termora Vesk - %1 - NSU %2")
      .arg(g_titulo.isEmpty() ? QStringLiteral("Cupom") : g_titulo, g_nsu);
}

std::unique_ptr<QPrinter> TCupomTela::SelecionaImpressora(bool doBotao, QString &erro) {
  const QString &nome = m_cfg.g_impressora_nome;
  if (!nome.isEmpty()) {
    // The printer named and no other: in a shop with an office printer and
    // a receipt printer, a receipt must never come out of the wrong one.
    if (m_fabrica) {
      auto impressora = m_fabrica(nome);
      if (!impressora)
        erro = kTextoImpressoraAusente.arg(nome);
      return impressora;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(nome);
    if (info.isNull())
      erro = kTextoImpressoraAusente.arg(nome);
    else if (info.state() == QPrinter::Error || info.state() == QPrinter::Aborted)
      erro = kTextoImpressoraParada.arg(nome);
    if (!erro.isEmpty())
      return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  }
  if (m_fabrica)
    return m_fabrica(nome);

  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (!info.isNull())
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  if (!QPrinterInfo::availablePrinterNames().isEmpty())
    return std::make_unique<QPrinter>(QPrinter::HighResolution);

  // No printer installed at all: the button writes the receipt to a PDF file
  // the operator names; automatic printing has nowhere to go.
  if (!doBotao)
    return nullptr;
  const QString arquivo =
      m_pedeArquivoPdf
          ? m_pedeArquivoPdf(m_janela)
          : QFileDialog::getSaveFileName(m_janela, QStringLiteral("Gravar cupom em PDF"), QString(),
                                         QStringLiteral("PDF (*.pdf)"));
  if (arquivo.isEmpty())
    return nullptr;
  auto impressora = std::make_unique<QPrinter>(QPrinter::HighResolution);
  impressora->setOutputFormat(QPrinter::PdfFormat);
  impressora->setOutputFileName(arquivo);
  return impressora;
}

void TCupomTela::AvisaFalha(const QString &texto) {
  const QString mensagem = texto + QLatin1Char('\n') + kTextoReimpressao;
  if (m_janela)
    m_janela->AplMsg_Erro(mensagem);
}

bool TCupomTela::PrintCupom(bool doBotao) {
  Editor_lines_Text.clear();
  if (!doBotao && m_cfg.g_impressora_nome.isEmpty())
    return true;
  if (!m_editor)
    return true;
  QString erro;
  std::unique_ptr<QPrinter> impressora = SelecionaImpressora(doBotao, erro);
  if (!impressora) {
    if (!erro.isEmpty())
      AvisaFalha(erro);
    return erro.isEmpty();
  }

  // The job gets its own font; the pane keeps its own untouched.
  QFont fonte = m_editor->font();
  if (fonte.pixelSize() > 0) // pixel sizes are screen sizes: keep the same size on paper
    fonte.setPointSizeF(fonte.pixelSize() * 72.0 / m_editor->logicalDpiY());
  if (m_cfg.g_impressora_grafica == 0) {
    // Text printers print the receipt small and bold.
    fonte.setBold(true);
    fonte.setPointSize(7);
  }
  impressora->setDocName(NomeTrabalho());
  if (m_mostraTela)
    m_mostraTela();
  if (ImprimeTexto(*impressora, m_editor->toPlainText(), fonte))
    return true;
  QString onde = m_cfg.g_impressora_nome;
  if (onde.isEmpty())
    onde = impressora->outputFormat() == QPrinter::PdfFormat ? impressora->outputFileName()
                                                             : impressora->printerName();
  AvisaFalha(kTextoImpressaoFalhou.arg(onde));
  return false;
}

bool TCupomTela::ImprimeTexto(QPrinter &impressora, const QString &texto, const QFont &fonte) {
  // One job, lines in order, long lines wrapped at the page width and pages
  // broken between lines; nothing added (no page numbers).
  QTextDocument doc;
  doc.documentLayout()->setPaintDevice(&impressora);
  doc.setDefaultFont(fonte);
  doc.setDocumentMargin(0);
  doc.setPlainText(texto);
  const QSizeF pagina = impressora.pageLayout().paintRectPixels(impressora.resolution()).size();
  doc.setPageSize(pagina);

  QPainter pintor;
  if (!pintor.begin(&impressora))
    return false;
  bool ok = true;
  for (int i = 0; i < doc.pageCount() && ok; ++i) {
    if (i > 0 && !impressora.newPage()) {
      ok = false;
      break;
    }
    pintor.save();
    pintor.translate(0, -i * pagina.height());
    // The first line of the next page starts exactly at this page's bottom
    // edge, which the drawing counts as inside: one device pixel less keeps
    // it from being drawn (clipped, but still in the job's text) twice.
    doc.drawContents(&pintor, QRectF(QPointF(0, i * pagina.height()),
                                     QSizeF(pagina.width(), pagina.height() - 1)));
    pintor.restore();
  }
  // the job is handed over at the end; a device that fails there says so
  ok = pintor.end() && ok;
  return ok && impressora.printerState() != QPrinter::Error &&
         impressora.printerState() != QPrinter::Aborted;
}

void TCupomTela::btImprimirCupomClick() {
  PrintCupom(true);
}
