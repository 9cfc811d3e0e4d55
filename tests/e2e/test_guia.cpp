// The walk-through of the README and the operator's guide, against the demo
// scenario the run command starts (tools/hostsim/cenario-demo.json) and its
// demo cards: an opening, a debit sale approved, one refused and one left
// without an answer (then undone), a reprint, the closing, and the
// configuration dialog. The keys typed are the ones the documents give.
//
// With TERMORA_FOTOS naming a folder (scripts/capturas: a run under
// xvfb-run on the xcb platform), each screen the documents show is
// photographed there with ImageMagick's import.
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include "DemoConfiguracao.h"
#include "JanelaHost.h"
#include "app/TCupomTela.h"
#include "app/TfmPagviaPedeSenha.h"
#include "data/TfmPagviaConfiguracao.h"
#include "host/HostPagviaServ.h"

namespace {

const QString kCartaoDemo = QStringLiteral("6035740000000011");
const QString kPinDemo = QStringLiteral("1234");

class Guia : public JanelaHost {
protected:
  int impressos = 0;

  void SetUp() override {
    JanelaHost::SetUp();
    QFile f(QStringLiteral(TERMORA_SOURCE_DIR "/tools/hostsim/cenario-demo.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    cenario = QJsonDocument::fromJson(f.readAll()).object();
    QString erro;
    ASSERT_TRUE(host.CarregaCenario(cenario, &erro)) << erro.toStdString();
    // the demo terminal's own configuration, as the run command writes it;
    // a shorter wait for the sale left without an answer
    EscreveDemo(porta);
    TDataSet cfg;
    ASSERT_TRUE(Configuracao::Carrega(pasta.Caminho(), cfg));
    cfg.Edit();
    cfg.FieldByName("TIMEOUT").SetAsString("3");
    cfg.Post();
    ASSERT_TRUE(Configuracao::Salva(pasta.Caminho(), cfg));
  }
  QJsonObject cenario;
  void EscreveDemo(quint16 portaHost) {
    QFile::remove(pasta.Arquivo(Configuracao::kArquivo));
    ASSERT_TRUE(DemoConfiguracao::Escreve(pasta.Caminho(), "127.0.0.1", portaHost, cenario));
  }

  void AbreComImpressora() {
    Abre();
    janela->g_cupom->DefineFabricaImpressora([this](const QString &) {
      auto p = std::make_unique<QPrinter>();
      p->setOutputFormat(QPrinter::PdfFormat);
      p->setOutputFileName(pasta.Arquivo(QStringLiteral("cupom%1.pdf").arg(++impressos)));
      return p;
    });
  }

  static void Fotografa(QWidget *w, const QString &nome) {
    const QString fotos = qEnvironmentVariable("TERMORA_FOTOS");
    if (fotos.isEmpty())
      return;
    w->repaint();
    QCoreApplication::processEvents();
    QProcess::execute(QStringLiteral("import"),
                      {QStringLiteral("-window"), QString::number(w->winId()),
                       fotos + QLatin1Char('/') + nome + QStringLiteral(".png")});
  }
  void Fotografa(const QString &nome) { Fotografa(janela.get(), nome); }

  // A debit sale of the demo card as the README types it: 3, 1 (from the
  // main menu; 1 from OPERAÇÕES FINANCEIRAS, where a sale ends), the card,
  // 2 (debit), the amount in cents, the PIN, 1 to confirm.
  void VendaDebito(const QString &centavos, const QString &menu = "31") {
    Digita(menu);
    for (const auto &[tipocap, teclas] :
         std::initializer_list<std::pair<int, QString>>{{1, kCartaoDemo + "\r"},
                                                        {2, "2"},
                                                        {6, centavos + "\r"},
                                                        {3, kPinDemo + "\r"}}) {
      ASSERT_TRUE(EsperaPrompt(tipocap)) << tipocap << ":\n" << Painel().join("\n").toStdString();
      Digita(teclas);
    }
    ASSERT_TRUE(EsperaPrompt(9));
    EXPECT_TRUE(PainelTem("Confirma Transação ?"));
  }
};

} // namespace

TEST_F(Guia, PrimeiraVendaComOsCartoesDeDemonstracao) {
  AbreComImpressora();
  ASSERT_TRUE(EsperaMenu("MENU PRINCIPAL"));
  Fotografa("menu-principal");

  Digita("1");
  ASSERT_TRUE(EsperaTexto("Transação:TERMINAL ABERTO")) << Painel().join("\n").toStdString();
  Fotografa("abertura");
  ASSERT_TRUE(EsperaMenu("MENU PRINCIPAL"));

  VendaDebito("1000");
  Fotografa("venda-confirma");
  Digita("1");
  ASSERT_TRUE(EsperaTexto("Transação:TRANSACAO APROVADA")) << Painel().join("\n").toStdString();
  ASSERT_TRUE(EsperaPrompt(9));
  EXPECT_TRUE(PainelTem("Imprime Via do Cliente ?"));
  Fotografa("venda-aprovada");
  Digita("1");
  ASSERT_TRUE(EsperaMenu("OPERAÇÕES FINANCEIRAS"));
  // no printer in the demo: the receipt is on the screen
  EXPECT_TRUE(janela->Editor->toPlainText().contains("10,00"))
      << janela->Editor->toPlainText().toStdString();
  EXPECT_EQ(Requisicoes("VendaDebito").size(), 1);

  // the sale's receipt again: the store's copy, then the customer's
  Digita("\x1b");
  ASSERT_TRUE(EsperaMenu("MENU PRINCIPAL"));
  Digita("5");
  ASSERT_TRUE(EsperaTexto("Imprime Cupom do Estabelecimento ?"))
      << Painel().join("\n").toStdString();
  Fotografa("reimpressao");
  Digita("1");
  ASSERT_TRUE(EsperaTexto("Imprime Cupom do Cliente ?")) << Painel().join("\n").toStdString();
  Digita("2");
  ASSERT_TRUE(EsperaMenu("MENU PRINCIPAL"));
  EXPECT_TRUE(janela->Editor->toPlainText().contains("REIMPRESSAO"))
      << janela->Editor->toPlainText().toStdString();
}

TEST_F(Guia, RecusaSemRespostaEFechamento) {
  AbreComImpressora();
  ASSERT_EQ(janela->ptPagviaTrans->AberturaTerminal(), 0);

  // cents 51: the host refuses
  VendaDebito("1051");
  Digita("1");
  ASSERT_TRUE(EsperaTexto("Erro: ")) << Painel().join("\n").toStdString();
  EXPECT_FALSE(Painel().join("\n").contains("Transação:"));
  Fotografa("venda-recusada");
  ASSERT_TRUE(EsperaMenu("OPERAÇÕES FINANCEIRAS"));

  // cents 91: no answer, and the next operation undoes the sale first
  VendaDebito("1091", "1");
  Digita("1");
  ASSERT_TRUE(EsperaTexto("Erro: " + HostPagviaServ::kTextoErroConexao))
      << Painel().join("\n").toStdString();
  Fotografa("venda-sem-resposta");
  ASSERT_TRUE(EsperaMenu("OPERAÇÕES FINANCEIRAS"));
  Digita("\x1b");
  ASSERT_TRUE(EsperaMenu("MENU PRINCIPAL"));

  Digita("9");
  ASSERT_TRUE(EsperaTexto("Transação:TERMINAL FECHADO")) << Painel().join("\n").toStdString();
  Fotografa("fechamento");
  EXPECT_EQ(Requisicoes("DesfazVendaDebito").size(), 1);
  ASSERT_TRUE(EsperaMenu("MENU PRINCIPAL"));
}

TEST_F(Guia, ConfiguracaoPedeASenhaEMostraOsCamposDoHost) {
  // the demo's own values, as the run command writes them (no host is asked)
  EscreveDemo(18080);
  AbreComImpressora();
  ASSERT_TRUE(EsperaMenu("MENU PRINCIPAL"));
  bool viuConfiguracao = false;
  // the dialogs are modal: the test answers them from a timer of their loop
  QTimer relogio;
  relogio.setInterval(20);
  QObject::connect(&relogio, &QTimer::timeout, [&] {
    QWidget *modal = QApplication::activeModalWidget();
    if (auto *senha = qobject_cast<TfmPagviaPedeSenha *>(modal)) {
      senha->edSenha->setText(kPinDemo);
      senha->accept();
    } else if (auto *cfg = qobject_cast<TfmPagviaConfiguracao *>(modal)) {
      relogio.stop();
      viuConfiguracao = cfg->findChild<QWidget *>("gbHost") != nullptr;
      Fotografa(cfg, "configuracao");
      cfg->reject();
    }
  });
  relogio.start();
  QTest::keyClick(janela.get(), Qt::Key_F3);
  EXPECT_TRUE(QTest::qWaitFor([&] { return viuConfiguracao; }, 20000));
}
