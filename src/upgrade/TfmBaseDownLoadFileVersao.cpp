#include "upgrade/TfmBaseDownLoadFileVersao.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

#include "data/NomeArquivo.h"
#include "upgrade/TBindStatusCallback.h"
#include "upgrade/VersaoUpgrade.h"

namespace {

// No data for this long ends a download.
constexpr int kTempoSemDadosMs = 30000;
// No installer is anywhere near this size: a larger answer is not one.
constexpr qint64 kTamanhoMaximo = qint64(1) << 30;
constexpr qint64 kTamanhoMaximoResumo = 4096;

QString S(const char *t) {
  return QString::fromUtf8(t);
}

// The pictures on the left: the terminal's card and a download arrow.
QPixmap Logo() {
  QPixmap px(96, 64);
  px.fill(Qt::transparent);
  QPainter p(&px);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 70, 140));
  p.drawRoundedRect(4, 8, 88, 52, 6, 6);
  p.setBrush(QColor(230, 180, 40));
  p.drawRect(14, 22, 20, 15);
  p.setBrush(Qt::white);
  p.drawRect(14, 46, 64, 5);
  return px;
}

QPixmap Ilustracao() {
  QPixmap px(96, 80);
  px.fill(Qt::transparent);
  QPainter p(&px);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 140, 60));
  p.drawRect(38, 4, 20, 36);
  const QPoint seta[] = {QPoint(22, 40), QPoint(74, 40), QPoint(48, 66)};
  p.drawPolygon(seta, 3);
  p.setBrush(QColor(90, 90, 90));
  p.drawRect(14, 70, 68, 6);
  return px;
}

class TEventoDownload : public QEvent {
public:
  TEventoDownload() : QEvent(static_cast<QEvent::Type>(WM_POS_EXECUTA_DOWNLOAD)) {}
};

} // namespace

TfmBaseDownLoadFileVersao::TfmBaseDownLoadFileVersao(const QString &pasta, QWidget *parent)
    : TfmApl(pasta, parent) {
  setObjectName(QStringLiteral("fmDownLoadFileVersao"));
  setWindowTitle(S("Atualização de Versão "));
  CriaControles();
  m_callback = new TBindStatusCallback(pbProgresso, this);
  m_arquivoPrograma = QCoreApplication::applicationFilePath();
}

TfmBaseDownLoadFileVersao::~TfmBaseDownLoadFileVersao() = default;

void TfmBaseDownLoadFileVersao::CriaControles() {
  setFixedSize(600, 250);
  auto *imagens = new QVBoxLayout;
  auto *logo = new QLabel(this);
  logo->setObjectName(QStringLiteral("imLogo"));
  logo->setPixmap(Logo());
  auto *ilustracao = new QLabel(this);
  ilustracao->setObjectName(QStringLiteral("imIlustracao"));
  ilustracao->setPixmap(Ilustracao());
  imagens->addWidget(logo);
  imagens->addWidget(ilustracao);
  imagens->addStretch(1);

  QFont negrito = font();
  negrito.setBold(true);
  negrito.setPixelSize(14);
  auto rotulo = [&](const char *nome, Qt::Alignment alinhamento) {
    auto *lb = new QLabel(this);
    lb->setObjectName(QString::fromLatin1(nome));
    lb->setFont(negrito);
    lb->setAlignment(alinhamento);
    lb->setWordWrap(true);
    lb->setTextFormat(Qt::PlainText);
    return lb;
  };
  lbArquivo = rotulo("lbArquivo", Qt::AlignCenter);
  lbMsg1 = rotulo("lbMsg1", Qt::AlignLeft | Qt::AlignVCenter);
  lbMsg2 = rotulo("lbMsg2", Qt::AlignLeft | Qt::AlignVCenter);
  pbProgresso = new QProgressBar(this);
  pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
  pbProgresso->setTextVisible(true);
  pbProgresso->hide();

  auto *textos = new QVBoxLayout;
  textos->addWidget(lbArquivo);
  textos->addSpacing(12);
  textos->addWidget(lbMsg1);
  textos->addWidget(lbMsg2);
  textos->addStretch(1);
  textos->addWidget(pbProgresso);
  auto *layout = new QHBoxLayout(this);
  layout->addLayout(imagens);
  layout->addSpacing(12);
  layout->addLayout(textos, 1);
}

void TfmBaseDownLoadFileVersao::SetDados(const QString &ip, const QString &ip2,
                                         const QString &porta) {
  g_cfg_ip = ip;
  g_cfg_ip2 = ip2;
  g_cfg_porta = porta;
  lbArquivo->setText(g_titulo_caption);
}

int TfmBaseDownLoadFileVersao::IniciarDownload(QObject *janela) {
  g_haldle_apl = janela;
  QCoreApplication::postEvent(this, new TEventoDownload);
  return 0;
}

bool TfmBaseDownLoadFileVersao::event(QEvent *e) {
  if (e->type() == static_cast<QEvent::Type>(WM_POS_EXECUTA_DOWNLOAD)) {
    ExecutaVerificacao();
    return true;
  }
  return TfmApl::event(e);
}

int TfmBaseDownLoadFileVersao::ConsultaVersaoUpgrade(QString &, QString &, QString &, QString &,
                                                     QString &) {
  return -1;
}

bool TfmBaseDownLoadFileVersao::VerVersao(const QString &nomeInstalador) {
  g_versaoapl = VersaoUpgrade::VersaoDoInstalador(nomeInstalador);
  return VersaoUpgrade::VersaoAtualizada(g_versao_modulo, nomeInstalador);
}

void TfmBaseDownLoadFileVersao::Mensagem(const QString &msg1, const QString &msg2) {
  lbMsg1->setText(msg1);
  lbMsg2->setText(msg2);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TfmBaseDownLoadFileVersao::TResultado TfmBaseDownLoadFileVersao::Termina(TResultado r) {
  m_resultado = r;
  pbProgresso->hide();
  setWindowModality(Qt::NonModal);
  // A check that stopped for a reason the operator must know leaves the
  // window up, saying why; every other ending closes it.
  const bool explica = r == TResultado::SemResumo || r == TResultado::ResumoDiferente ||
                       r == TResultado::SemInstalador || r == TResultado::FalhaInstalador;
  if (explica) {
    hide(); // modality changes only take effect on the next show
    show();
  } else {
    hide();
  }
  emit VerificacaoConcluida(r);
  return r;
}

TfmBaseDownLoadFileVersao::TResultado TfmBaseDownLoadFileVersao::ExecutaVerificacao() {
  if (g_cfg_ip.isEmpty() || g_cfg_porta.isEmpty())
    return Termina(TResultado::SemEndereco);
  if (ConsultaVersaoUpgrade(g_http_arquivo, g_setup_dowload, g_versao_host, g_chave_cripto,
                            g_imagemb64) != 0)
    return Termina(TResultado::FalhaConsulta);
  if (VerVersao(g_setup_dowload))
    return Termina(TResultado::VersaoAtual);
  // The name becomes a file in the terminal folder and an argument of the
  // installer program: nothing but a plain file name will do.
  if (!NomeArquivo::Simples(g_setup_dowload))
    return Termina(TResultado::NomeInvalido);
  const QUrl origem(g_http_arquivo + g_setup_dowload);
  if (!origem.isValid() ||
      (origem.scheme() != QLatin1String("http") && origem.scheme() != QLatin1String("https")))
    return Termina(TResultado::FalhaDownload);

  // While the download runs the operator cannot start anything else.
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  Mensagem(S("Baixando o arquivo de instalação"), S("Aguarde..."));
  const QString destino = QDir(Pasta()).filePath(g_setup_dowload);
  QString erro;
  if (!Baixa(origem, destino, erro))
    return Termina(TResultado::FalhaDownload);

  QByteArray publicado;
  if (!BaixaResumo(QUrl(origem.toString() + kSufixoResumo), publicado)) {
    Mensagem(S("Instalação cancelada: o resumo SHA-256 do arquivo não foi encontrado em ") +
                 origem.toString() + kSufixoResumo + QStringLiteral("."),
             S("O arquivo baixado foi mantido e não foi executado: ") + g_setup_dowload);
    return Termina(TResultado::SemResumo);
  }
  QFile arquivo(destino);
  QCryptographicHash sha(QCryptographicHash::Sha256);
  if (!arquivo.open(QIODevice::ReadOnly) || !sha.addData(&arquivo) ||
      sha.result().toHex() != publicado) {
    Mensagem(S("Instalação cancelada: o arquivo baixado não confere com o resumo SHA-256 "
               "publicado."),
             S("O arquivo baixado foi mantido e não foi executado: ") + g_setup_dowload);
    return Termina(TResultado::ResumoDiferente);
  }
  return Termina(Instala(g_setup_dowload));
}

bool TfmBaseDownLoadFileVersao::Baixa(const QUrl &origem, const QString &destino, QString &erro) {
  if (!m_rede)
    m_rede = new QNetworkAccessManager(this);
  m_callback->OnProgress(0, 0, TBindStatusCallback::Conectando);
  // Written beside its final name and renamed into place only when complete.
  QSaveFile arquivo(destino);
  if (!arquivo.open(QIODevice::WriteOnly)) {
    erro = arquivo.errorString();
    m_callback->OnProgress(0, 0, TBindStatusCallback::FimDados);
    return false;
  }
  QNetworkRequest pedido(origem);
  pedido.setTransferTimeout(kTempoSemDadosMs);
  QNetworkReply *resposta = m_rede->get(pedido);
  qint64 total = -1, recebidos = 0;
  bool iniciou = false, falhou = false;
  QEventLoop espera;
  auto chegaram = [&] {
    if (!iniciou) {
      iniciou = true;
      const QVariant tamanho = resposta->header(QNetworkRequest::ContentLengthHeader);
      total = tamanho.isValid() ? tamanho.toLongLong() : -1;
      m_callback->OnProgress(0, total, TBindStatusCallback::InicioDados);
    }
    const QByteArray dados = resposta->readAll();
    recebidos += dados.size();
    if (falhou || recebidos > kTamanhoMaximo || arquivo.write(dados) != dados.size()) {
      falhou = true;
      resposta->abort();
      return;
    }
    m_callback->OnProgress(recebidos, total, TBindStatusCallback::RecebendoDados);
  };
  connect(resposta, &QNetworkReply::readyRead, &espera, chegaram);
  connect(resposta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
  if (!resposta->isFinished())
    espera.exec(QEventLoop::ExcludeUserInputEvents);
  if (resposta->bytesAvailable() > 0 && !falhou)
    chegaram();
  m_callback->OnProgress(recebidos, total, TBindStatusCallback::FimDados);

  const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const bool completo = !falhou && resposta->error() == QNetworkReply::NoError && status == 200 &&
                        (total < 0 || recebidos == total);
  erro = resposta->errorString();
  resposta->deleteLater();
  if (!completo) {
    arquivo.cancelWriting();
    return false;
  }
  return arquivo.commit();
}

bool TfmBaseDownLoadFileVersao::BaixaResumo(const QUrl &origem, QByteArray &resumo) {
  QNetworkRequest pedido(origem);
  pedido.setTransferTimeout(kTempoSemDadosMs);
  QNetworkReply *resposta = m_rede->get(pedido);
  QEventLoop espera;
  connect(resposta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
  if (!resposta->isFinished())
    espera.exec(QEventLoop::ExcludeUserInputEvents);
  const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray corpo = resposta->read(kTamanhoMaximoResumo);
  const bool ok = resposta->error() == QNetworkReply::NoError && status == 200;
  resposta->deleteLater();
  if (!ok)
    return false;
  // "<64 hexadecimal digits>  <file name>", as the usual tools write it.
  const QByteArray primeiro = corpo.simplified().split(' ').value(0).toLower();
  static const QByteArray hex = "0123456789abcdef";
  if (primeiro.size() != 64)
    return false;
  for (char c : primeiro)
    if (!hex.contains(c))
      return false;
  resumo = primeiro;
  return true;
}

void TfmBaseDownLoadFileVersao::Espera(int ms) {
  if (ms <= 0)
    return;
  QEventLoop espera;
  QTimer::singleShot(ms, &espera, &QEventLoop::quit);
  espera.exec(QEventLoop::ExcludeUserInputEvents);
}

TfmBaseDownLoadFileVersao::TResultado TfmBaseDownLoadFileVersao::Instala(const QString &nome) {
  pbProgresso->hide();
  Mensagem(S("Instalando o arquivo: ") + nome, S("Aguarde..."));
  Espera(m_esperaInstalacaoMs);
  // The installer program is looked for in the terminal folder only, and
  // started without a shell.
  const QString programa = QDir(Pasta()).filePath(g_nome_instalador);
  if (!QFileInfo(programa).isFile()) {
    Mensagem(S("Programa de instalação não encontrado: ") + g_nome_instalador,
             S("O arquivo baixado foi mantido: ") + nome);
    return TResultado::SemInstalador;
  }
  QString proprio = m_arquivoPrograma;
  proprio.remove(QLatin1Char(' '));
  if (!QProcess::startDetached(programa, {nome, proprio}, Pasta())) {
    Mensagem(S("Não foi possível iniciar o programa de instalação: ") + g_nome_instalador,
             S("O arquivo baixado foi mantido: ") + nome);
    return TResultado::FalhaInstalador;
  }
  emit SolicitaFechamento();
  return TResultado::Instalado;
}
