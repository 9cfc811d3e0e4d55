#pragma once
// The request frame and the catalogue of host operations, over the
// transaction journal (DiarioTrans) with the undo of unanswered requests.
//
// Every public operation of the catalogue is one host request: it undoes the
// oldest unanswered money movement first when it must, issues a fresh NSU,
// builds the frame (access key, store, password, terminal, NSU, date, time),
// calls the host through the link (with its contingency retry) and journals
// the request in "PAGVIALISTATRANS.TXT" before returning the host's result.
//
// The object itself shows nothing and needs no widget; its journal window
// (host/janela: TTelaListaTrans, TfmListaTransacao) is created on demand by
// the main window. The session object of the dialogues derives from it and
// overrides the three hooks.
#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "data/TDataSet.h"
#include "host/CatalogoOperacoes.h"
#include "host/ContextoOperacao.h"
#include "host/HostPagviaServ.h"

#include <memory>

#include "host/DiarioTrans.h"
struct TRegistroDiario;

// The values of the operation under way are the session's own (the
// ContextoOperacao it derives from): the machines and the request table use
// them by name, everything outside goes through the setters, the getters and
// Operacao().
class TfmPagviaBaseTrans : public QObject, protected ContextoOperacao {
  Q_OBJECT
public:
  inline static const QString kArquivoListaTrans = QStringLiteral("PAGVIALISTATRANS.TXT");
  // A money movement waiting for the host's answer (see TArquivoListaTrans).
  inline static const QString kArquivoPendente = QStringLiteral("PAGVIATRANSPENDENTE.TXT");

  // Local results of operations that reach no host: an operation kind or a
  // transaction type the catalogue does not know. Never 0: callers take 0 for
  // an accepted transaction.
  static constexpr int kResultadoTipoInvalido = -3;
  inline static const QString kTextoTipoOperInvalido =
      QStringLiteral("Tipo de operação inválido para esta transação.");
  inline static const QString kTextoTipoTransInvalido =
      QStringLiteral("Tipo de transação inválido para cancelamento.");
  // Local result of a request refused because the terminal folder cannot keep
  // it (its NSU, its record before the call, or the journal could not be
  // written): nothing reached the host. The text says why.
  static constexpr int kResultadoErroArquivo = -4;
  inline static const QString kTextoPendenteSemGravacao =
      QStringLiteral("Transação não enviada: não foi possível gravar o registro da transação "
                     "na pasta do terminal (%1).");
  inline static const QString kTextoDiarioSemGravacao =
      QStringLiteral("Transação não permitida: o diário de transações não pôde ser gravado (%1). "
                     "Libere espaço no disco ou corrija a pasta do terminal.");
  inline static const QString kTextoDesfazimentoImpossivel =
      QStringLiteral("Desfazimento não enviado: registro NSU %1 (tipo %2) sem loja, terminal "
                     "ou NSU.");
  // ENVIO_DESFAZ of a record whose undo cannot be sent (see EnviaDesfazimentoPendente).
  static constexpr int kDesfazImpossivel = 2;

  // pasta: the terminal folder (configuration, keys file, journal).
  explicit TfmPagviaBaseTrans(const QString &pasta, QObject *parent = nullptr);
  ~TfmPagviaBaseTrans() override;

  const QString &Pasta() const { return g_pasta; }
  TLigacaoHost &Ligacao() { return *g_ligacao; }

  // ----- the operation under way
  // Starts an operation: whatever the last one captured or received is
  // dropped; inicial holds what the caller gathered for this one already.
  // The window calls it when an operation starts and when it goes back to the
  // menus.
  void NovaOperacao(const ContextoOperacao &inicial = {});
  // Everything the operation under way captured or received, to read.
  const ContextoOperacao &Operacao() const { return *this; }

  // ----- the terminal's identity and link settings, as last read
  QString GetCodLoja() const { return g_codloja; }
  QString GetTerminal() const { return g_terminal; }
  QString GetSenhaOp() const { return g_senhaop; }
  QString GetVersaoHost() const { return g_versao_host; }
  QString GetChaveCripto() const { return g_chave_cripto; }
  QString GetIp1() const { return g_ip1; }
  QString GetIp2() const { return g_ip2; }
  QString GetPorta() const { return g_porta; }
  bool FormFechado() const { return g_formclose; }

  // The clock of the frame (date and time of requests and journal records).
  void DefineRelogio(std::function<QDateTime()> relogio);

  // ----- hooks of the session
  virtual void MontaDadosTransacaoCartao() {}
  virtual QString GetCartaoToken(const QString &p_cartao) { return p_cartao; }
  virtual QString GetIdPlanoCompraSelMenu() { return QString(); }

  // ----- frame and field forms
  // The next NSU, stored durably; empty when it could not be stored (the
  // reason then in the response fields, as a local error).
  QString GeraNsu();
  QString GetSenhaCriptoTransHex(const QString &p_senha);
  QString GetCartaoCriptoTransHex(const QString &p_cartao);
  QString GetCartaoDecriptoTransHex(const QString &p_cartaohex);
  static QString FormatCartaoMascara(const QString &p_cartao);
  void MontaDadosCupomProdutoCartao();
  void GetDadosRecargacel(QString &p_ddd, QString &p_fone, QString &p_codoper, QString &p_codprod,
                          QString &p_valor);

  QString GetCodResp() const { return g_codresp; }
  QString GetStrResp() const { return g_strresp; }
  QString GetNsu() const { return g_nsu; }
  QString GetNsuRede() const { return g_nsu_rede; }
  QString GetDataTr() const { return g_data_tr; }
  QString GetHoraTr() const { return g_hora_tr; }

  // ----- catalogue (every result: 0 accepted, -1 no answer, -2 access
  // configuration missing, other values the host's refusal)
  int AberturaTerminal();
  int FechamentoTerminal();
  int ConsultaListaProdutoCartao(const QString &p_cartao);
  int ConsultaListaCartaoCpf(const QString &p_cpf);
  int ConsultaListaPlanoCompra();
  int ConsultaListaDividasCpf();
  int ConsultaSaldoCartao(const QString &p_cartao, const QString &p_tipooper,
                          const QString &p_senha);
  int ConsultaDadosFatura(const QString &p_cartao);
  int ConsultaValoresFatura(const QString &p_nrofatura);
  int SimulacaoSaque(const QString &p_cartao, const QString &p_tipooper, const QString &p_senha,
                     const QString &p_valor);
  int SimulacaoCreditoPessoal(const QString &p_cartao, const QString &p_tipooper,
                              const QString &p_senha, const QString &p_valor);
  int SimulacaoVendaDebito(const QString &p_cartao, const QString &p_tipooper,
                           const QString &p_senha, const QString &p_valor);
  int SimulacaoVendaVista(const QString &p_cartao, const QString &p_tipooper,
                          const QString &p_senha, const QString &p_valor);
  int SimulacaoVendaParceladoLoja(const QString &p_cartao, const QString &p_tipooper,
                                  const QString &p_senha, const QString &p_valor);
  int SimulacaoVendaParceladoAdm(const QString &p_cartao, const QString &p_tipooper,
                                 const QString &p_senha, const QString &p_valor);
  int VendaDebito(const QString &p_cartao, const QString &p_tipooper, const QString &p_senha,
                  const QString &p_valor);
  int VendaVista(const QString &p_cartao, const QString &p_tipooper, const QString &p_senha,
                 const QString &p_valor);
  int VendaParceladoLoja(const QString &p_cartao, const QString &p_tipooper, const QString &p_senha,
                         const QString &p_valor);
  int VendaParceladoAdm(const QString &p_cartao, const QString &p_tipooper, const QString &p_senha,
                        const QString &p_valor);
  int VendaFrota(const QString &p_cartao, const QString &p_tipooper, const QString &p_senha,
                 const QString &p_valor, const QString &p_dadosveiculo);
  int Saque(const QString &p_cartao, const QString &p_tipooper, const QString &p_senha,
            const QString &p_valor);
  int CreditoPessoal(const QString &p_cartao, const QString &p_tipooper, const QString &p_senha,
                     const QString &p_valor);
  int ResgateFidelidade(const QString &p_cartao, const QString &p_tipooper, const QString &p_senha,
                        const QString &p_valor);
  int SolicitaRecargaPrePago(const QString &p_cartao, const QString &p_tipooper,
                             const QString &p_valor);
  // p_cvc is not sent: the CVC is the session's g_cvccartao.
  int RecargaCelular(const QString &p_cartao, const QString &p_tipooper, const QString &p_senha,
                     const QString &p_cvc);
  int PagamentoConta(const QString &p_nrofatura, const QString &p_cpfcnpjcartao,
                     const QString &p_valor);
  int PagamentoCarne(const QString &p_nro_carne, const QString &p_documento,
                     const QString &p_valor);
  int ConsultaRecebiveis();
  int EfetuarTransacaoRecebiveis();

  // Cancellations: p_nrodoc is the NSU of the transaction being cancelled as
  // the operator typed it, p_nsu_rede its host NSU from the journal
  // (VerificaDadosCancelamento finds both and the record to mark).
  int CancelaVenda(const QString &p_tipotrans, const QString &p_desctrans, const QString &p_nrodoc,
                   const QString &p_cartao, const QString &p_nsu_rede);
  int CancelaVendaTipoTrans(const QString &p_tipotrans, const QString &p_nrodoc,
                            const QString &p_cartao, const QString &p_nsu_rede);
  int CancelaSaque(const QString &p_tipotrans, const QString &p_nrodoc, const QString &p_cartao,
                   const QString &p_nsu_rede);
  int CancelaVendaDebito(const QString &p_nrodoc, const QString &p_cartao,
                         const QString &p_nsu_rede);
  int CancelaVendaVista(const QString &p_nrodoc, const QString &p_cartao,
                        const QString &p_nsu_rede);
  int CancelaVendaParceladoLoja(const QString &p_nrodoc, const QString &p_cartao,
                                const QString &p_nsu_rede);
  int CancelaVendaParceladoAdm(const QString &p_nrodoc, const QString &p_cartao,
                               const QString &p_nsu_rede);
  int CancelaVendaFrota(const QString &p_nrodoc, const QString &p_cartao,
                        const QString &p_nsu_rede);
  int CancelaCreditoPessoal(const QString &p_nrodoc, const QString &p_cartao,
                            const QString &p_nsu_rede);
  int CancelaSolicitaRecargaPrePago(const QString &p_nrodoc, const QString &p_cartao,
                                    const QString &p_nsu_rede);
  int CancelaResgateFidelidade(const QString &p_nrodoc, const QString &p_cartao,
                               const QString &p_nsu_rede);
  int CancelaPagamentoConta(const QString &p_nrodoc, const QString &p_nrofatura,
                            const QString &p_nsu_rede);
  int CancelaPagamentoCarne(const QString &p_nrodoc, const QString &p_nsu_rede);

  // The link alone: no NSU, no journal.
  int EchoTest();

  // Undoes the accepted request journalled under p_nsu with the undo of its
  // type (the one an unanswered record of that type gets), journalled and
  // marked as any undo. 0 also when it was undone already; -4 when the
  // journal holds no such record.
  int DesfazTransacao(const QString &p_nsu);
  inline static const QString kTextoJaDesfeita = QStringLiteral("DESFAZIMENTO JA EFETUADO");
  inline static const QString kTextoSemRegistroDesfazer =
      QStringLiteral("Desfazimento não enviado: NSU %1 não consta do diário como transação "
                     "aprovada.");

  int ConsultaVersaoUpgrade(QString &p_http_arquivo, QString &p_setup_pagvia,
                            QString &p_versao_host, QString &p_chave_cripto, QString &p_imagemb64);

  // ----- journal
  bool VerificaDadosCancelamento();
  bool VerificaAbertura();
  void LimparListaTransacao();
  void LerConfiguracao();
  void GravarConfiguracao();
  // The journal itself (host/DiarioTrans.h); the functions below forward to it.
  DiarioTrans &Diario() { return *g_diario; }
  TDataSet &ListaTrans();
  static const QVector<TDefCampo> &CamposListaTrans();

  // Reads the journal file again (another holder may have written it).
  // The journal file lacks an answer that only the pending file keeps: the
  // journal in memory is the true one until the file takes it.
  bool DiarioPendente() const;
  bool LerListaTransacao();
  void FinalizaForm();

signals:
  // The operator asked for the transaction log files ("Gerar Arquivo").
  void GerarArquivo();
  // The journal in memory was read or written again.
  void ListaTransAlterada();
  // A transaction started (true) or ended (false): the screen shows that it
  // is busy in between.
  void EsperaAlterada(bool espera);

protected:
  // ----- the terminal's identity, re-read from the configuration before
  // every NSU and every call, and its link settings, as read with it
  QString g_codloja, g_terminal, g_senhaop, g_versao_host, g_chave_cripto;
  QString g_ip1, g_ip2, g_porta, g_nomehost, g_timeout;
  bool g_formclose = false;

protected:
  // Runs one catalogue operation of the table (host/CatalogoOperacoes.h):
  // undo first, clear lists, start the request, store the arguments
  // (prepara), the PIN transport form of senha (or an empty one), the host
  // call, the after-call step and the journal. The second form journals
  // another type code and description than the row's.
  int Executa(const TLinhaCatalogo &op, const std::function<void()> &prepara,
              const std::optional<QString> &senha, const std::function<void(int)> &depois = {});
  int Executa(const TLinhaCatalogo &op, const QString &tipotrans, const QString &desctrans,
              const std::function<void()> &prepara, const std::optional<QString> &senha,
              const std::function<void(int)> &depois = {});

  // card, amount and kind of a card operation; plan sales also build the plan document
  void DefineCartaoValor(const QString &p_cartao, const QString &p_tipooper, const QString &p_valor,
                         bool planoDoc);
  // a card operation with a PIN: card, amount, kind (and plan document), then
  // mais, then Executa of the row nome
  int OperacaoCartao(const char *nome, const QString &p_cartao, const QString &p_tipooper,
                     const QString &p_senha, const QString &p_valor,
                     const std::function<void()> &mais = {});
  // a cancellation: NSU typed and host NSU stored, then prepara; on acceptance
  // the record found by VerificaDadosCancelamento is marked cancelled
  // (NSUs taken by value: the caller may pass the session's own g_nsu_rede,
  // which starting the request empties)
  int Cancela(const TLinhaCatalogo &op, const QString &tipotrans, const QString &desctrans,
              QString p_nrodoc, QString p_nsu_rede, const std::function<void()> &prepara);
  int Cancela(const char *nome, const QString &p_nrodoc, const QString &p_nsu_rede,
              const std::function<void()> &prepara);

private:
  // frame: false when the request cannot start (no NSU stored), with the
  // local error in the response fields
  bool IniciaTransacao();
  QString EmiteNsu(QString *erro);
  int ErroLocal(const QString &texto);
  // Whether the journal holds every answer: after a failed write, tries it
  // again; false (local error set) while it still fails.
  bool DiarioEmDia();
  QString GeraChaveAcesso(const QString &terminal, const QString &nsu, const QString &hora,
                          const QString &data);
  QString MontaDocumentoPlanoCpf();
  void LimpaListasHost();
  static QString ExtraiCampo(int n, QChar separador, const QString &texto);
  // an operation that reaches no host: kResultadoTipoInvalido with its text
  int ResultadoLocal(const QString &texto);
  QByteArray Chave(const QString &nome, const QByteArray &padrao) const;
  QDateTime Agora() const;
  void CursorEspera(bool espera);

  // host call: every parameter the session can send, the answers back into the fields
  // op: the row whose special values are sent (nullptr: none).
  int ChamaHost(const QString &operacao, const TLinhaCatalogo *op,
                const QHash<QString, QString> &especificos = {});
  TParametrosHost ParametrosEnvio(const TLinhaCatalogo *op);
  void RecebeParametros(const TParametrosHost &p);

  // journal
  // false (local error set) when the record could not be kept: the request must not leave
  bool PreRegistraTransacao(const QString &tipotrans, const QString &desctrans);
  void RegistraTransacao(const QString &tipotrans, const QString &desctrans, int result);
  // the journal record of the request in the fields
  TRegistroDiario DadosRegistro(const QString &tipotrans, const QString &desctrans,
                                int result) const;
  int EnviaDesfazimentoPendente();
  int EnviaDesfazimento(const DiarioTrans::TDesfazer &d);
  void MarcaDesfazImpossivel(int recno, const QString &tipo, const QString &nsu);

  QString g_pasta;
  TLigacaoHost *g_ligacao;
  std::function<QDateTime()> g_relogio;
  TDataSet mdCfg;
  std::unique_ptr<DiarioTrans> g_diario;
  bool g_cursorEspera = false;
};
