/*
 * Runs a version check and, when a newer installer is offered, downloads it, checks it against a
 * published SHA-256 digest and an Ed25519 signature, and starts the installer program on it.
 * IniciarDownload posts an event, so ExecutaVerificacao runs from the event loop: it clears the
 * updates folder, asks ConsultaVersaoUpgrade for the address and name, checks the name and the key
 * file, downloads to a temporary file, verifies it with ConfereArquivo, renames it and hands it to
 * Instala. Every ending goes through Termina, which records the result, decides whether the window
 * stays up and emits VerificacaoConcluida. Network waits are nested event loops that exclude user
 * input.
 */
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
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>

#include "data/ArquivoSeguro.h"
#include "data/NomeArquivo.h"
#include "upgrade/AssinaturaInstalador.h"
#include "upgrade/TBindStatusCallback.h"
#include "upgrade/VersaoUpgrade.h"

namespace {

// No data for this long ends a download.
constexpr int kTempoSemDadosMs = 30000;
// No installer is anywhere near this size: a larger answer is not one.
constexpr qint64 kTamanhoMaximo = qint64(1) << 30;
// The digest and the signature are one short line each.
constexpr qint64 kTamanhoMaximoTexto = 4096;

// "<64 hexadecimal digits>  <file name>", as the usual tools write it.
bool LeResumo(const QByteArray &corpo, QByteArray &resumo) {
  // simplified collapses blanks and line ends into single spaces, so the first field is the digest
  // whatever spacing the tool used; lower-casing lets it match the lower-case toHex of the local
  // hash.
  const QByteArray primeiro = corpo.simplified().split(' ').value(0).toLower();
  static const QByteArray hex = "0123456789abcdef";
  // A SHA-256 digest is 32 bytes, so 64 hex digits; an empty body gives an empty first field and
  // fails here.
  if (primeiro.size() != 64)
    return false;
  for (char c : primeiro)
    if (!hex.contains(c))
      return false;
  resumo = primeiro;
  return true;
}

// The literals are UTF-8, so the accented Portuguese messages keep their letters.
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
  // Carries no data: event() recognises its type alone and starts the check.
  TEventoDownload() : QEvent(static_cast<QEvent::Type>(WM_POS_EXECUTA_DOWNLOAD)) {}
};

} // namespace

TfmBaseDownLoadFileVersao::TfmBaseDownLoadFileVersao(const QString &pasta, QWidget *parent)
    : TfmApl(pasta, parent) {
  setObjectName(QStringLiteral("fmDownLoadFileVersao"));
  setWindowTitle(S("Atualização de Versão "));
  CriaControles();
  // Created after CriaControles because it keeps pbProgresso; parented to the window, it goes with
  // it.
  m_callback = new TBindStatusCallback(pbProgresso, this);
  // Kept for Instala, which passes it to the installer program as its second argument.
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
  // Every text label gets the same bold 14-pixel font and word wrap; plain text means a
  // server-supplied name holding markup is shown literally.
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
  // Stays hidden until TBindStatusCallback shows it at the Conectando step.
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
  // Only stores the settings; ExecutaVerificacao later ends at SemEndereco when ip or porta is
  // empty (ip2 is not checked there).
  g_cfg_ip = ip;
  g_cfg_ip2 = ip2;
  g_cfg_porta = porta;
  lbArquivo->setText(g_titulo_caption);
}

int TfmBaseDownLoadFileVersao::IniciarDownload(QObject *janela) {
  // Posting returns to the caller at once; the check runs when the event loop delivers the event.
  // The return is always 0.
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
  // Leaves the five outputs untouched and returns -1, so with this class ExecutaVerificacao stops
  // at FalhaConsulta; any nonzero return counts as a failed query.
  return -1;
}

bool TfmBaseDownLoadFileVersao::VerVersao(const QString &nomeInstalador) {
  // Records the installer's version in g_versaoapl as a side effect; the caller treats true as
  // already up to date and downloads nothing.
  g_versaoapl = VersaoUpgrade::VersaoDoInstalador(nomeInstalador);
  return VersaoUpgrade::VersaoAtualizada(g_versao_modulo, nomeInstalador);
}

void TfmBaseDownLoadFileVersao::Mensagem(const QString &msg1, const QString &msg2) {
  lbMsg1->setText(msg1);
  lbMsg2->setText(msg2);
  // Paints the new text before the next long step without letting the operator click anything in
  // between.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TfmBaseDownLoadFileVersao::TResultado TfmBaseDownLoadFileVersao::Termina(TResultado r) {
  m_resultado = r;
  pbProgresso->hide();
  setWindowModality(Qt::NonModal);
  // A check that stopped for a reason the operator must know leaves the
  // window up, saying why; every other ending closes it.
  const bool explica = r != TResultado::SemEndereco && r != TResultado::FalhaConsulta &&
                       r != TResultado::VersaoAtual && r != TResultado::FalhaDownload &&
                       r != TResultado::Instalado;
  // Example: ResumoDiferente is not in the list, so the window is hidden and shown again as
  // non-modal with its message; Instalado closes it.
  if (explica) {
    hide(); // modality changes only take effect on the next show
    show();
  } else {
    hide();
  }
  emit VerificacaoConcluida(r);
  return r;
}

TfmBaseDownLoadFileVersao::TResultado
TfmBaseDownLoadFileVersao::Recusa(TResultado r, const QString &msg1, const QString &msg2) {
  // Every result passed to Recusa is outside Termina's closing list, so this message stays
  // visible.
  Mensagem(S("Instalação cancelada: ") + msg1, msg2);
  return Termina(r);
}

namespace {
// The host's name as the window shows it: one line, not too long.
QString NomeVisivel(const QString &nome) {
  // Cuts at 120 characters and turns control characters (below 32, and 127) into '?', so a name
  // with a line break cannot split the message: "a\nb" becomes "a?b".
  QString v = nome.left(120);
  for (QChar &c : v)
    if (c.unicode() < 32 || c.unicode() == 127)
      c = QLatin1Char('?');
  return v;
}

// Removes the file at a path when it goes out of scope, unless kept.
struct TArquivoProvisorio {
  QString caminho;
  // An empty path means kept: clearing caminho after the rename is what stops the removal.
  ~TArquivoProvisorio() {
    if (!caminho.isEmpty())
      QFile::remove(caminho);
  }
};
} // namespace

TfmBaseDownLoadFileVersao::TResultado TfmBaseDownLoadFileVersao::ConfereNome() {
  // The name becomes a file in the downloads folder and part of the
  // installer program's argument: a plain file name, and never one that could
  // stand for a terminal file or a device should it ever reach another folder.
  const char *motivo = nullptr;
  // The tests run in this order and the first that fails gives the reason shown.
  if (!NomeArquivo::Simples(g_setup_dowload))
    motivo = "não é um nome simples de arquivo.";
  else if (NomeArquivo::DoTerminal(g_setup_dowload))
    motivo = "é o nome de um arquivo do terminal.";
  else if (NomeArquivo::Dispositivo(g_setup_dowload))
    motivo = "é o nome de um dispositivo do Windows.";
  // Nenhum means go on; any other result has already been through Termina.
  if (!motivo)
    return TResultado::Nenhum;
  return Recusa(TResultado::NomeInvalido,
                S("o nome do arquivo de instalação enviado pelo autorizador não é aceito."),
                QLatin1Char('"') + NomeVisivel(g_setup_dowload) + S("\" ") + S(motivo) +
                    S(" Nada foi baixado."));
}

TfmBaseDownLoadFileVersao::TResultado
TfmBaseDownLoadFileVersao::ConfereChaves(QList<QByteArray> &chaves) {
  using A = AssinaturaInstalador::TChaves;
  // The key file is read before any download, so a missing or broken one costs no traffic.
  const A lidas = AssinaturaInstalador::LeChaves(Pasta());
  const QString arquivo = S("o arquivo de chaves ") + AssinaturaInstalador::kArquivoChaves;
  const QString nada = S("Nada foi baixado.");
  switch (lidas.estado) {
  case A::Lidas:
    chaves = lidas.chaves;
    return TResultado::Nenhum;
  case A::SemArquivo:
    return Recusa(TResultado::SemChaves, arquivo + S(" não foi encontrado na pasta do terminal."),
                  nada);
  case A::Ilegivel:
    return Recusa(TResultado::ChavesIlegiveis, arquivo + S(" não pôde ser lido."), nada);
  case A::Malformado:
    break;
  }
  // Malformado with linha 0 means the file held only blank and comment lines; otherwise linha is
  // the first bad line, counted from 1.
  return Recusa(TResultado::ChavesInvalidas,
                lidas.linha > 0 ? arquivo + S(" está malformado (linha %1).").arg(lidas.linha)
                                : arquivo + S(" não contém nenhuma chave."),
                nada);
}

QString TfmBaseDownLoadFileVersao::PreparaPasta() {
  // Readable and writable by the terminal's user only; a link in its place
  // would send the download elsewhere.
  const QString caminho = QDir(Pasta()).filePath(kPastaAtualizacao);
  const QFileInfo info(caminho);
  const auto dono = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
  // A link, even to a folder, or a non-folder at the path makes it unusable; an empty return means
  // failure.
  if (info.isSymLink() || (info.exists() && !info.isDir()))
    return {};
  if (!info.exists() && !QDir(Pasta()).mkdir(kPastaAtualizacao, dono))
    return {};
  // Applied to an existing folder too, narrowing whatever it had; on failure no download starts.
  if (!QFile::setPermissions(caminho, dono))
    return {};
  return caminho;
}

void TfmBaseDownLoadFileVersao::LimpaPasta() {
  // Whatever an earlier check left: a download cut by a crash, an installer
  // refused or never started. Each check downloads afresh.
  const QString caminho = QDir(Pasta()).filePath(kPastaAtualizacao);
  const QFileInfo info(caminho);
  // A link in place of the folder, or no folder, leaves everything as it is.
  if (info.isSymLink() || !info.isDir())
    return;
  // Files only, hidden and system ones included; subfolders stay.
  const QFileInfoList restos =
      QDir(caminho).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo &resto : restos)
    QFile::remove(resto.filePath());
}

TfmBaseDownLoadFileVersao::TResultado TfmBaseDownLoadFileVersao::ExecutaVerificacao() {
  // Runs before any test that may stop early, so leftovers go even when nothing is downloaded.
  LimpaPasta();
  if (g_cfg_ip.isEmpty() || g_cfg_porta.isEmpty())
    return Termina(TResultado::SemEndereco);
  if (ConsultaVersaoUpgrade(g_http_arquivo, g_setup_dowload, g_versao_host, g_chave_cripto,
                            g_imagemb64) != 0)
    return Termina(TResultado::FalhaConsulta);
  if (VerVersao(g_setup_dowload))
    return Termina(TResultado::VersaoAtual);
  if (const TResultado r = ConfereNome(); r != TResultado::Nenhum)
    return r;
  // The name is appended directly to g_http_arquivo, so that prefix must end with its own
  // separator; a scheme other than http or https ends as FalhaDownload with no message.
  const QUrl origem(g_http_arquivo + g_setup_dowload);
  if (!origem.isValid() ||
      (origem.scheme() != QLatin1String("http") && origem.scheme() != QLatin1String("https")))
    return Termina(TResultado::FalhaDownload);
  // Without a trusted key nothing could be installed: no download either.
  QList<QByteArray> chaves;
  if (const TResultado r = ConfereChaves(chaves); r != TResultado::Nenhum)
    return r;

  // While the download runs the operator cannot start anything else.
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  Mensagem(S("Baixando o arquivo de instalação"), S("Aguarde..."));
  const QString pasta = PreparaPasta();
  if (pasta.isEmpty())
    return Termina(TResultado::FalhaDownload);
  // Six random characters replace the X's; if the program dies mid-download, the next check's
  // LimpaPasta removes the file.
  QTemporaryFile baixando(QDir(pasta).filePath(QStringLiteral(".baixando.XXXXXX")));
  if (!baixando.open())
    return Termina(TResultado::FalhaDownload);
  // Removal passes to TArquivoProvisorio so the file survives close and can be checked and
  // renamed, while every early return still deletes it.
  baixando.setAutoRemove(false);
  TArquivoProvisorio provisorio{baixando.fileName()};
  const bool baixou = Baixa(origem, baixando);
  // Closed before checking so every byte written is on disk; error() then also reports a failed
  // write.
  baixando.close();
  if (!baixou || baixando.error() != QFileDevice::NoError)
    return Termina(TResultado::FalhaDownload);

  // The closed file is checked, and that same file, renamed, is handed over.
  if (const TResultado r = ConfereArquivo(provisorio.caminho, origem, chaves);
      r != TResultado::Nenhum)
    return r;
  const QString destino = QDir(pasta).filePath(g_setup_dowload);
  // An older file of that name goes first, since QFile::rename does not replace an existing file.
  QFile::remove(destino);
  if (!QFile::rename(provisorio.caminho, destino))
    return Termina(TResultado::FalhaDownload);
  // From here the file is kept, even if installing fails.
  provisorio.caminho.clear();
  ArquivoSeguro::SincronizaPasta(pasta);
  return Termina(Instala(g_setup_dowload, destino));
}

TfmBaseDownLoadFileVersao::TResultado
TfmBaseDownLoadFileVersao::ConfereArquivo(const QString &caminho, const QUrl &origem,
                                          const QList<QByteArray> &chaves) {
  const QString apagado =
      S("O arquivo baixado foi apagado e nada foi executado: ") + NomeVisivel(g_setup_dowload);
  const QString enderecoResumo = origem.toString() + kSufixoResumo;
  const QString enderecoAssinatura = origem.toString() + AssinaturaInstalador::kSufixo;
  QByteArray corpo, resumo, assinatura;
  // A missing or bad digest refuses the file before the signature is fetched; corpo is then reused
  // for the signature.
  if (!BaixaTexto(QUrl(enderecoResumo), corpo) || !LeResumo(corpo, resumo))
    return Recusa(TResultado::SemResumo,
                  S("o resumo SHA-256 do arquivo não foi encontrado em ") + enderecoResumo +
                      QLatin1Char('.'),
                  apagado);
  if (!BaixaTexto(QUrl(enderecoAssinatura), corpo))
    return Recusa(TResultado::SemAssinatura,
                  S("a assinatura do arquivo não foi encontrada em ") + enderecoAssinatura +
                      QLatin1Char('.'),
                  apagado);
  switch (AssinaturaInstalador::LeAssinatura(corpo, assinatura)) {
  case AssinaturaInstalador::TTexto::Lida:
    break;
  case AssinaturaInstalador::TTexto::Curta:
    return Recusa(TResultado::AssinaturaCurta,
                  S("a assinatura do arquivo está incompleta (menos de 64 bytes)."), apagado);
  case AssinaturaInstalador::TTexto::Malformada:
    return Recusa(TResultado::AssinaturaInvalida, S("a assinatura do arquivo está malformada."),
                  apagado);
  }

  // Both checks read the same bytes, those of the closed file.
  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::ReadOnly))
    return Termina(TResultado::FalhaDownload);
  const qint64 tamanho = arquivo.size();
  QByteArray lidos;
  QByteArrayView dados;
  // A mapping avoids copying a file of up to 1 GiB and lasts while arquivo is open, which covers
  // both checks; an empty file leaves dados empty.
  if (tamanho > 0) {
    if (const uchar *mapa = arquivo.map(0, tamanho)) {
      dados = QByteArrayView(mapa, tamanho);
    } else {
      lidos = arquivo.readAll();
      // A read shorter than the file's size ends as FalhaDownload, not as a digest mismatch.
      if (lidos.size() != tamanho)
        return Termina(TResultado::FalhaDownload);
      dados = lidos;
    }
  }
  // Both must pass; only the signature ties the file to the trusted keys.
  if (QCryptographicHash::hash(dados, QCryptographicHash::Sha256).toHex() != resumo)
    return Recusa(TResultado::ResumoDiferente,
                  S("o arquivo baixado não confere com o resumo SHA-256 publicado."), apagado);
  if (!AssinaturaInstalador::Confere(dados, assinatura, chaves))
    return Recusa(TResultado::AssinaturaNaoConfere,
                  S("a assinatura do arquivo não confere com nenhuma chave confiável (") +
                      AssinaturaInstalador::kArquivoChaves + S(")."),
                  apagado);
  return TResultado::Nenhum;
}

bool TfmBaseDownLoadFileVersao::Baixa(const QUrl &origem, QIODevice &destino) {
  // Created on first use; BaixaTexto uses m_rede without creating it, so it must run only after
  // Baixa.
  if (!m_rede)
    m_rede = new QNetworkAccessManager(this);
  m_callback->OnProgress(0, 0, TBindStatusCallback::Conectando);
  QNetworkRequest pedido(origem);
  // The timeout fires when no data moves for 30 s, not when the whole transfer takes longer.
  pedido.setTransferTimeout(kTempoSemDadosMs);
  QNetworkReply *resposta = m_rede->get(pedido);
  qint64 total = -1, recebidos = 0;
  bool iniciou = false, falhou = false;
  QEventLoop espera;
  // Runs on each readyRead and once more after the loop. The first call reads Content-Length,
  // leaving total at -1 when absent; once falhou is set, later calls abort without writing.
  auto chegaram = [&] {
    if (!iniciou) {
      iniciou = true;
      const QVariant tamanho = resposta->header(QNetworkRequest::ContentLengthHeader);
      total = tamanho.isValid() ? tamanho.toLongLong() : -1;
      m_callback->OnProgress(0, total, TBindStatusCallback::InicioDados);
    }
    const QByteArray dados = resposta->readAll();
    recebidos += dados.size();
    // The size is counted before writing, so crossing 1 GiB or a short write aborts; abort emits
    // finished, which ends the loop.
    if (falhou || recebidos > kTamanhoMaximo || destino.write(dados) != dados.size()) {
      falhou = true;
      resposta->abort();
      return;
    }
    m_callback->OnProgress(recebidos, total, TBindStatusCallback::RecebendoDados);
  };
  connect(resposta, &QNetworkReply::readyRead, &espera, chegaram);
  connect(resposta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
  // A reply already finished would never emit finished into this loop, so exec is skipped.
  if (!resposta->isFinished())
    espera.exec(QEventLoop::ExcludeUserInputEvents);
  // Bytes that arrived with finished but were never read are written here.
  if (resposta->bytesAvailable() > 0 && !falhou)
    chegaram();
  m_callback->OnProgress(recebidos, total, TBindStatusCallback::FimDados);

  const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Needs no error, status 200 and, when a length was announced, exactly that many bytes:
  // Content-Length 1000 with 998 received gives false.
  const bool completo = !falhou && resposta->error() == QNetworkReply::NoError && status == 200 &&
                        (total < 0 || recebidos == total);
  resposta->deleteLater();
  return completo;
}

bool TfmBaseDownLoadFileVersao::BaixaTexto(const QUrl &origem, QByteArray &corpo) {
  QNetworkRequest pedido(origem);
  pedido.setTransferTimeout(kTempoSemDadosMs);
  QNetworkReply *resposta = m_rede->get(pedido);
  QEventLoop espera;
  connect(resposta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
  if (!resposta->isFinished())
    espera.exec(QEventLoop::ExcludeUserInputEvents);
  const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // At most 4096 bytes are taken, so a longer body reaches LeResumo or LeAssinatura cut; corpo is
  // filled even when ok is false.
  corpo = resposta->read(kTamanhoMaximoTexto);
  const bool ok = resposta->error() == QNetworkReply::NoError && status == 200;
  resposta->deleteLater();
  return ok;
}

void TfmBaseDownLoadFileVersao::Espera(int ms) {
  // Zero or less returns at once; otherwise non-input events keep running, so the window still
  // paints.
  if (ms <= 0)
    return;
  QEventLoop espera;
  QTimer::singleShot(ms, &espera, &QEventLoop::quit);
  espera.exec(QEventLoop::ExcludeUserInputEvents);
}

TfmBaseDownLoadFileVersao::TResultado TfmBaseDownLoadFileVersao::Instala(const QString &nome,
                                                                         const QString &caminho) {
  pbProgresso->hide();
  Mensagem(S("Instalando o arquivo: ") + nome, S("Aguarde..."));
  // The message stays up this long before the installer starts.
  Espera(m_esperaInstalacaoMs);
  // The installer program is looked for in the terminal folder only, and
  // started without a shell.
  const QString programa = QDir(Pasta()).filePath(g_nome_instalador);
  if (!QFileInfo(programa).isFile()) {
    Mensagem(S("Programa de instalação não encontrado: ") + g_nome_instalador,
             S("O arquivo baixado foi mantido: ") + QDir::toNativeSeparators(caminho));
    // The downloaded file is kept, and Termina leaves the window up with this message.
    return TResultado::SemInstalador;
  }
  QString proprio = m_arquivoPrograma;
  proprio.remove(QLatin1Char(' '));
  // Detached, with the terminal folder as working directory; the downloaded file's native path is
  // the first argument.
  if (!QProcess::startDetached(programa, {QDir::toNativeSeparators(caminho), proprio}, Pasta())) {
    Mensagem(S("Não foi possível iniciar o programa de instalação: ") + g_nome_instalador,
             S("O arquivo baixado foi mantido: ") + QDir::toNativeSeparators(caminho));
    return TResultado::FalhaInstalador;
  }
  // Emitted only after the installer started.
  emit SolicitaFechamento();
  return TResultado::Instalado;
}
