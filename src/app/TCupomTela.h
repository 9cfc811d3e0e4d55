#pragma once
// The receipt side of the main window: splits the host's receipt text into the
// establishment's and the customer's copy, keeps the last receipt in
// "PAGVIACUPOM.TXT" for reprinting, lays a copy out in the receipt pane under
// the fixed header and prints it, at once or from the "Imprimir" button, as
// the printing switches say.
//
// How the main window uses it:
//  - creates one TCupomTela in FormCreate with the terminal folder, its
//    `Editor` (the receipt pane), `btImprimirCupom` and itself (the form is
//    the parent of the PDF file question); the button's click is wired here;
//  - after every configuration load calls DefineConfiguracao with BANDEIRA and
//    its g_impressora_* fields (manual printing already off without the pane);
//  - DefineMostraLinhaMenu(its MostraLinhaMenu) and DefineBotaoOk(btTecla_Ok);
//  - before ImprimirCupom copies the receipt values of the transaction into
//    the public g_ fields below (g_strcupom, g_terminal, g_nsu, g_data_tr,
//    g_hora_tr, g_tipo_comando_impcupom); after LerCupom reads them back
//    (the reprint dialogue needs g_tipo_comando_impcupom);
//  - when the operator declines the customer's copy and manual printing is
//    off, calls ImprimeViaRetida (the held copy alone).
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "data/TDataSet.h"

class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QWidget;
class TfmApl;

// The printing switches of the configuration, as the main window holds them.
struct TCfgCupom {
  QString g_bandeira;                // BANDEIRA as stored, centred in the header
  QString g_impressora_nome;         // IMPRESSORA_NOME; empty = no printer configured
  int g_impressora_grafica = 0;      // IMPRESSORA_GRAFICA; 0 prints bold at 7 points
  int g_impressora_cupomtela = 0;    // IMPRESSORA_CUPTELA; the receipt pane is shown
  int g_impressora_manual = 0;       // IMPRESSORA_MANUAL; printed from the button
  int g_impressora_semavancapag = 0; // IMPRESSORA_AVPAG; both copies in one job
};

class TCupomTela : public QObject {
  Q_OBJECT
public:
  inline static const QString kArquivoCupom = QStringLiteral("PAGVIACUPOM.TXT");
  inline static const QString kMarcaReimpressao = QStringLiteral("               REIMPRESSAO");
  inline static const QString kSeparador = QString(40, QLatin1Char('-'));

  TCupomTela(const QString &pasta, QPlainTextEdit *Editor, QPushButton *btImprimirCupom,
             TfmApl *janela, QObject *parent = nullptr);
  ~TCupomTela() override;

  void DefineConfiguracao(const TCfgCupom &cfg) { m_cfg = cfg; }
  const TCfgCupom &Configuracao() const { return m_cfg; }
  // The window's MostraLinhaMenu(texto, linha) for "Imprimindo Cupom." / "Aguarde.....".
  void DefineMostraLinhaMenu(std::function<void(const QString &, int)> f) {
    m_mostraLinhaMenu = std::move(f);
  }
  // The window's screen drawn as it stands, before a print job holds the
  // program: the operator sees the receipt and "Imprimindo Cupom." while it
  // prints.
  void DefineMostraTela(std::function<void()> f) { m_mostraTela = std::move(f); }
  // Gets the focus once a receipt is laid out.
  void DefineBotaoOk(QWidget *btTecla_Ok);

  // Where a print job goes. With g_impressora_nome set, the installed
  // printer of that name and no other: when there is none, or it is stopped,
  // nothing is printed and the operator is told, naming it. With no name, the
  // default printer; with none installed the button asks for a PDF file.
  // A factory replaces the printers of the workstation (tests send jobs to
  // PDF files): it gets the name configured (empty: the default printer) and
  // returns null when no such printer is installed.
  using TFabricaImpressora =
      std::function<std::unique_ptr<QPrinter>(const QString &nomeImpressora)>;
  void DefineFabricaImpressora(TFabricaImpressora f) { m_fabrica = std::move(f); }
  // Asks the PDF file name (default: a save-file dialog); empty = cancelled.
  using TPedeArquivoPdf = std::function<QString(QWidget *parent)>;
  void DefinePedeArquivoPdf(TPedeArquivoPdf f) { m_pedeArquivoPdf = std::move(f); }

  // Receipt values (the window's fields of the same names).
  QString g_strcupom;      // the host's text: copies split by "|", lines ended by "@"
  QString g_strcupom_via1; // establishment's copy
  QString g_strcupom_via2; // customer's copy
  QString g_terminal;
  QString g_nsu;
  QString g_data_tr; // DDMMYYYY
  QString g_hora_tr; // HHMMSS
  int g_tipo_comando_impcupom = 0;
  // The operation's title, for the print job's name (never receipt text).
  QString g_titulo;
  // The held copy: a copy laid out earlier, printed or shown with the next one.
  QString Editor_lines_Text;

  TDataSet mdStrCupom;

  void SeparaViasCupom();
  void ArmazenaCupom();
  void LerCupom();
  bool GravarCupom();
  // via 2 = the customer's copy (the establishment's when that is empty); any
  // other value = the establishment's copy. marca: empty or kMarcaReimpressao.
  void ImprimirCupom(int via, const QString &marca);
  void ImprimirCabecalhoCupom(int via, const QString &marca);
  void ImprimirLinha(const QString &texto);
  void ImprimirLinhaSeparadorCupom();
  void LimpaEditor();
  void PrintCupomAutomatico(int via);
  // Prints the pane's content; false, after telling the operator which
  // printer failed, when the job could not be printed. The receipt stays in
  // the pane and in the last-receipt file for a reprint.
  bool PrintCupom(bool doBotao);
  // The customer's copy was declined: the held copy goes back to the pane and
  // is printed alone.
  void ImprimeViaRetida();

  static const QString &DicaBotaoImprimir();
  // The print job's name: the program, the operation's title and the NSU.
  QString NomeTrabalho() const;

public slots:
  void btImprimirCupomClick();

private:
  std::unique_ptr<QPrinter> SelecionaImpressora(bool doBotao, QString &erro);
  void CombinaViaRetida();
  static bool ImprimeTexto(QPrinter &impressora, const QString &texto, const QFont &fonte);
  void AvisaFalha(const QString &texto);
  // Puts the lines gathered in m_lote in the pane, replacing what it held.
  void MostraLote();

  QString m_pasta;
  QPointer<QPlainTextEdit> m_editor;
  QPointer<QPushButton> m_btImprimir;
  QPointer<TfmApl> m_janela;
  QPointer<QWidget> m_btTeclaOk;
  TCfgCupom m_cfg;
  std::function<void(const QString &, int)> m_mostraLinhaMenu;
  std::function<void()> m_mostraTela;
  TFabricaImpressora m_fabrica;
  TPedeArquivoPdf m_pedeArquivoPdf;
  // While a copy is laid out, its lines gather here instead of the pane.
  std::optional<QStringList> m_lote;
};
