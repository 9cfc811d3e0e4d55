// The main window's joins with the other subsystems: the first-start import
// of the other edition's configuration, the host's values merged into the
// configuration, the brand bitmap, the upgrade check and the close after an
// install, and the terminal password in front of F2 and F3.
#include <QCoreApplication>
#include <QPointer>

#include "TMensagemJanela.h"
#include "TfmPagviaPedeSenha.h"
#include "TfmTermoraVesk.h"
#include "data/Configuracao.h"
#include "data/TArqPagviaJava.h"
#include "data/TfmPagviaConfiguracao.h"
#include "host/TfmPagviaBaseTrans.h"
#include "host/janela/TTelaListaTrans.h"
#include "host/janela/TfmListaTransacao.h"
#include "pinpad/TPagviaTerminal.h"
#include "upgrade/TfmDownLoadFileVersao.h"

// ------------------------------------------------------------- first start

void TfmTermoraVesk::ImportaConfiguracaoJava() {
  // The session does not exist yet: the record is saved as imported, with
  // the version stamps.
  if (ImportacaoJava::Importa(Pasta(), mdCfg, &m_erroImportacao))
    GravaVersaoModulo();
}

// ------------------------------------------------------- the host's values

void TfmTermoraVesk::GuardaValoresHost() {
  const TfmPagviaBaseTrans *s = Sessao();
  if (!s)
    return;
  // Right after the version query the session holds what the host sent;
  // later it re-reads the configuration, and those copies would take back
  // whatever the operator has changed since.
  m_valoresHost.pendentes = true;
  m_valoresHost.imagemb64 = s->Operacao().g_imagemb64;
  m_valoresHost.versao_host = s->GetVersaoHost();
  m_valoresHost.chave_cripto = s->GetChaveCripto();
  m_valoresHost.ip1 = s->GetIp1();
  m_valoresHost.ip2 = s->GetIp2();
  m_valoresHost.porta = s->GetPorta();
}

void TfmTermoraVesk::MesclaValoresHost() {
  if (!Sessao() || !m_valoresHost.pendentes || mdCfg.IsEmpty())
    return;
  // Host texts go into one-line fields: no control character may split them.
  auto copia = [this](const QString &valor, QString &campoJanela, const char *campo) {
    campoJanela = DataSetTexto::SemControle(valor);
    mdCfg.FieldByName(QString::fromLatin1(campo)).SetAsString(campoJanela);
  };
  const TValoresHost &v = m_valoresHost;
  if (!v.imagemb64.isEmpty())
    copia(v.imagemb64, g_imagemb64, "IMAGEMB64");
  if (!v.versao_host.isEmpty())
    copia(v.versao_host, g_versao_host, "VERSAO_HOST");
  if (!v.chave_cripto.isEmpty())
    copia(v.chave_cripto, g_chave_cripto, "CHAVE_CRIPTO");
  // A terminal pointed at "localhost" (a test or training set-up) keeps its
  // own addresses.
  if (mdCfg.FieldByName(QStringLiteral("IP")).AsString() == QLatin1String("localhost"))
    return;
  if (v.ip1.size() > 4)
    copia(v.ip1, g_ip1, "IP");
  if (v.ip2.size() > 4)
    copia(v.ip2, g_ip2, "IP2");
  if (!v.porta.isEmpty())
    copia(v.porta, g_porta, "PORTA");
}

void TfmTermoraVesk::GeraArquivoBmp() {
  // Only an image to write makes a bitmap file (and names it in the record).
  if (Campo(QStringLiteral("IMAGEMB64")).isEmpty())
    return;
  TfmPagviaConfiguracao cfg(Pasta());
  cfg.GeraArquivoBmp();
}

// ---------------------------------------------------------- upgrade check

int TfmTermoraVesk::IniciaVerificacaoVersao() {
  if (g_desativa_download == QLatin1String("1"))
    return 0;
  if (!fmDownLoadFileVersao) {
    fmDownLoadFileVersao = new TfmDownLoadFileVersao(Pasta(), this);
    connect(fmDownLoadFileVersao, &TfmBaseDownLoadFileVersao::SolicitaFechamento, this,
            [this] { TMensagemJanela::Posta(this, WM_POS_FECHA_JANELA); });
    connect(fmDownLoadFileVersao, &TfmBaseDownLoadFileVersao::VerificacaoConcluida, this,
            [this](TfmBaseDownLoadFileVersao::TResultado r) {
              using R = TfmBaseDownLoadFileVersao::TResultado;
              if (r != R::SemEndereco && r != R::FalhaConsulta)
                GuardaValoresHost();
            });
  }
  fmDownLoadFileVersao->SetDados(g_ip1, g_ip2, g_porta, Sessao());
  if (fmDownLoadFileVersao->IniciarDownload(this) == 0)
    g_fmDownLoad = true;
  return 0;
}

void TfmTermoraVesk::VerificaArquivoDownload() {
  if (!fmDownLoadFileVersao)
    return;
  const QString nome = fmDownLoadFileVersao->GetArquivoDowload();
  if (!nome.isEmpty() && nome != g_ArquivoDowload) {
    g_ArquivoDowload = nome;
    GravaArquivoInstalacao();
  }
}

void TfmTermoraVesk::GravaArquivoInstalacao() {
  // A failure here leaves the window working with the values in memory.
  if (mdCfg.IsEmpty())
    return;
  mdCfg.Edit();
  mdCfg.FieldByName(QStringLiteral("NOME_ARQ_INST"))
      .SetAsString(DataSetTexto::SemControle(g_ArquivoDowload));
  mdCfg.Post();
  SalvaConfiguracao();
}

void TfmTermoraVesk::FechaJanelaAposInstalacao() {
  // The installer program replaces this program: no question (the check
  // has started, so g_fmDownLoad is set).
  g_fmDownLoad = true;
  if (close())
    QCoreApplication::quit();
}

// ------------------------------------------------ password-guarded functions

bool TfmTermoraVesk::PedeSenhaOperador(QString &digitada) {
  digitada.clear();
  if (g_senhaop.isEmpty())
    return true; // no password configured: nothing to ask
  QPointer<TfmPagviaPedeSenha> dlg = new TfmPagviaPedeSenha(Pasta(), this);
  // The dialog frees itself as it closes: the password is taken on OK.
  connect(dlg, &QDialog::accepted, this, [&digitada, dlg] { digitada = dlg->GetSenha(); });
  const bool ok = dlg->exec() == QDialog::Accepted;
  delete dlg.data();
  return ok;
}

bool TfmTermoraVesk::ConfereSenhaOperador() {
  for (;;) {
    QString digitada;
    if (!PedeSenhaOperador(digitada))
      return false;
    if (digitada == g_senhaop)
      return true;
    AplMsg_Erro(QString::fromUtf8("Senha Inválida. Tente novamente."));
  }
}

void TfmTermoraVesk::AbreConfiguracao() {
  // A password changed elsewhere counts from here on.
  CarregaConfiguracao();
  if (!ConfereSenhaOperador())
    return;
  QPointer<TfmPagviaConfiguracao> dlg = new TfmPagviaConfiguracao(Pasta(), this);
  dlg->DefineDicaPortaPinpad(TPagviaTerminal::DicaPorta());
  const bool ok = dlg->exec() == QDialog::Accepted;
  delete dlg.data();
  if (!ok)
    return;
  // Reloading the configuration also hands the printer its new settings;
  // the PIN pad is made again (unless the reload just did it), so a pad that
  // could not be opened gets a fresh try and a new brand reaches its display.
  const int criacoes = m_criacoesTerminal;
  CarregaConfiguracao();
  MostraDadosCredenciado();
  MostraBandeira();
  if (m_criacoesTerminal == criacoes)
    CriaTerminal();
}

void TfmTermoraVesk::MostraTransacoes() {
  if (!g_telaListaTrans)
    return;
  if (g_telaListaTrans->GetTelaShow()) {
    g_telaListaTrans->MostraTela(); // hides it: no password for that
    return;
  }
  CarregaConfiguracao();
  if (ConfereSenhaOperador())
    g_telaListaTrans->MostraTela();
}
