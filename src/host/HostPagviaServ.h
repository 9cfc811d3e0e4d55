#pragma once
// The host service IHostPagviaServ as the terminal sees it: its data objects,
// the one table of its 65 operations (the client and the simulated host both
// encode and decode from it) and the link that carries a call over SOAP 1.2.
//
// Every parameter is text. Values are QString in memory and pass through the
// Windows-1252 range on the way in (host texts are 8-bit ANSI strings on the
// terminal side); on the wire they are UTF-8 XML.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// ---------------------------------------------------------------------------
// Data objects returned in lists. On the wire each member is an element of the
// same name; a member missing from an answer stays empty (or 0).

struct TRemListaProdutoFrota {
  QString cod_produto;
  QString desc_produto;
};
using ArrayOfListaProdutoFrota = QVector<TRemListaProdutoFrota>;

struct TRemListaGrpProdutoFrota {
  QString grp_combserv;
  QString desc_combserv;
  QString totprod;
  ArrayOfListaProdutoFrota ListaProdutoFrota;
};
using ArrayOfListaGrpProdutoFrota = QVector<TRemListaGrpProdutoFrota>;

struct TRemListaDadosCartao {
  QString cod_rede;
  QString nome_produto;
  QString tipo_oper;    // "C" credit, "D" debit
  QString ver_senha;    // "1" = PIN required
  QString ver_cvc;      // "1" = CVC required
  int frota_cartao = 0; // 1 = fleet card
  QString frota_versaotab;
  int frota_qtdgrp = 0;
  int frota_qtdselprod = 0;
  ArrayOfListaGrpProdutoFrota ListaGrpProdutoFrota;
};
using ArrayOfListaDadosCartao = QVector<TRemListaDadosCartao>;

struct TRemListaDadosCpf {
  QString cod_rede;
  QString nome_produto;
  QString tipo_oper;
  QString ver_senha;
  QString ver_cvc;
  QString cartao;
  QString token;
};
using ArrayOfListaDadosCpf = QVector<TRemListaDadosCpf>;

struct TRemListaPlanoCompra {
  QString id_plano_compra;
  QString descricao;
};
using ArrayOfListaPlanoCompra = QVector<TRemListaPlanoCompra>;

struct TRemListaDividas {
  QString cartao;
  QString id_produto;
  QString nome;
  QString id_transacao;
  QString id_fatura;
  QString tipo;
  QString datalan;
  QString dataven;
  QString valor;
  QString juros;
  QString multa;
  QString desconto;
  QString total;
};
using ArrayOfListaDividas = QVector<TRemListaDividas>;

struct TRemListaProdOperCelular {
  QString codigo;
  QString produto;
  QString valor;
};
using ArrayOfListaProdOperCelular = QVector<TRemListaProdOperCelular>;

struct TRemListaOperRecargacel {
  int nitem = 0;
  QString codigo;
  QString operadora;
  ArrayOfListaProdOperCelular ListaProdOperCelular;

  // Rebuilding the list from the local copy: sets the length of the product
  // array and starts filling it again from the first position.
  void SetLengthListaProdOperCelular(int tamanho);
  // Puts prod at the fill position and advances it; false when the array is full.
  bool AdicionaProdOperCelular(const TRemListaProdOperCelular &prod);

private:
  int g_posprod = 0;
};
using ArrayOfListaOperRecargacel = QVector<TRemListaOperRecargacel>;

// Declared by the service, returned by no operation.
struct TRemListaAntecipacao {
  QString credenciado;
  QString cnpj;
  QString data_pagamento;
  QString valor_contapagar;
  QString valor_pagamento;
  QString valor_desconto;
  QString taxa_diaria;
  QString taxa_mensal;
  QString qtde_dias;
  QString taxa_mensal_media;
};
using ArrayOfListaAntecipacao = QVector<TRemListaAntecipacao>;

// ---------------------------------------------------------------------------
// The one table of host operations.

enum class TDirecaoParam {
  Entrada,      // by value: sent, never read back
  EntradaSaida, // sent with its current value, replaced by the answer's
};

enum class TTipoLista {
  Nenhuma, // a plain text parameter
  DadosCartao,
  DadosCpf,
  PlanoCompra,
  Dividas,
  OperRecargacel,
};

struct TParamHost {
  QString nome; // "p_codresp", ...
  TDirecaoParam direcao = TDirecaoParam::Entrada;
  TTipoLista lista = TTipoLista::Nenhuma; // list parameters are always in/out
};

struct TOperacaoHost {
  QString nome;                   // "VendaDebito", ...
  QVector<TParamHost> parametros; // in wire order
};

namespace HostPagviaServ {

inline const QString kNomeInterface = QStringLiteral("IHostPagviaServ");
// Namespace of the interface, the same in the service description.
inline const QString kNamespace = QStringLiteral("urn:HostPagviaServ-IHostPagviaServ");

// The 65 operations in slot order.
const QVector<TOperacaoHost> &Operacoes();
// nullptr when there is no such operation.
const TOperacaoHost *BuscaOperacao(const QString &nome);

// Schema names of the list types ("ArrayOfListaDadosCartao") and of their
// items ("TRemListaDadosCartao").
QString NomeArray(TTipoLista tipo);
QString NomeItem(TTipoLista tipo);

// The keys shared with the host are in host/ChavesHost.h (entries of
// "PAGVIACHAVES.INI", crypto/TChaves.h).
// HTTPS settings of the link in "PAGVIACHAVES.INI": a PEM file of extra trusted
// authorities, and a PEM client certificate with its PEM private key. Empty
// entries: the system's authorities, no client certificate.
inline const QString kEntradaCaHost = QStringLiteral("HOST_CA");
inline const QString kEntradaCertificadoCliente = QStringLiteral("HOST_CERTIFICADO");
inline const QString kEntradaChaveCliente = QStringLiteral("HOST_CHAVE_CERTIFICADO");

// Texts of the local results.
inline const QString kTextoErroConexao =
    QStringLiteral("Não foi possivel conectar com autorizador.");
inline const QString kTextoErroConfiguracao =
    QStringLiteral("Configuração com Erro de acesso(Codigo Loja,Terminal e Senha).");

// Largest answer the link reads.
inline constexpr qint64 kTamanhoMaximoResposta = 16 * 1024 * 1024;

} // namespace HostPagviaServ

// ---------------------------------------------------------------------------
// The values of one call: every text parameter by name, and the lists.
// Inputs are read from here; in/out parameters are sent with the value held
// here and, when the call succeeds, replaced by the answer's (a parameter the
// answer leaves out keeps its value). A failed call changes nothing here
// except p_codresp and p_strresp.
struct TParametrosHost {
  QHash<QString, QString> valores;
  ArrayOfListaDadosCartao p_lista_dadoscartao;
  ArrayOfListaDadosCpf p_lista_dadoscpf;
  ArrayOfListaPlanoCompra p_lista_planocompra;
  ArrayOfListaDividas p_lista_dividas;
  ArrayOfListaOperRecargacel p_lista_operrecargacel;

  QString Valor(const QString &nome) const { return valores.value(nome); }
  void Define(const QString &nome, const QString &valor) { valores.insert(nome, valor); }
};

// Addresses built from the configuration for one attempt.
struct TEnderecoHost {
  QString g_ip;      // the address in use
  QString g_defWSDL; // description address
  QString g_defURL;  // service address (requests go here)
  QString g_defSvc;  // service name
  QString g_defPrt;  // port name
};

// The link settings, re-read from the configuration before every attempt.
struct TConfigLigacao {
  QString g_ip1;      // IP
  QString g_ip2;      // IP2, the contingency address
  QString g_porta;    // PORTA
  QString g_nomehost; // NOME_WEBSERV
  QString g_timeout;  // TIMEOUT, seconds
};

// An interface reference bound to one address: one attempt of one operation.
class THostPagviaServ {
public:
  THostPagviaServ(const QString &url, int timeoutMs, const QString &pasta);

  // Posts the operation with the values of p and waits for the answer (a
  // nested event loop; operator input is held back). True with the host's
  // result in resultado and the in/out values in p; false on any failure
  // (nothing sent back, time-out, HTTP error, SOAP fault, unreadable
  // answer), p then unchanged and erro telling why (for diagnosis only).
  bool Invoca(const QString &operacao, TParametrosHost &p, int &resultado, QString *erro = nullptr);

  const QString &Url() const { return g_url; }
  int TimeoutMs() const { return g_timeoutms; }

private:
  bool Tenta(const QString &operacao, TParametrosHost &p, int &resultado, QString *erro);

  QString g_url;
  int g_timeoutms;
  QString g_pasta;
};

// The link: builds the addresses from the configuration, makes the attempts
// and turns every failure into -1. All calls are synchronous, on the main thread.
class TLigacaoHost : public QObject {
  Q_OBJECT
public:
  // pasta: the terminal folder ("PAGVIACONFIG.CFG", "PAGVIACHAVES.INI").
  explicit TLigacaoHost(const QString &pasta, QObject *parent = nullptr);
  ~TLigacaoHost() override;

  // Where the link settings come from; by default the configuration file
  // of the terminal folder, read afresh at every attempt.
  void DefineFonteConfiguracao(std::function<TConfigLigacao()> fonte);
  TConfigLigacao LeConfiguracao() const;

  // Builds and applies the addresses for choice 1 (IP) or 2 (IP2) and the
  // time-out; returns the addresses built.
  TEnderecoHost MontaEnderecoHost(int escolha);
  // An interface reference bound to the address of the choice.
  THostPagviaServ ConectaHost(int escolha);

  // The calling shape: an attempt on the primary address, and on any failure
  // one more on IP2 when it is set, with the same values; never on an IP2
  // written http:// when the primary is https (Configuracao::ErroContingencia).
  // Returns the host's result, or ErroConexaoHost.
  int ChamaHost(const QString &operacao, TParametrosHost &p);

  // p_codresp "-1", p_strresp kTextoErroConexao; returns -1.
  static int ErroConexaoHost(TParametrosHost &p);
  // p_codresp "-2", p_strresp kTextoErroConfiguracao; returns -2.
  static int ErroConfiguracaoAcesso(TParametrosHost &p);

  // Pure forms of the address and time-out rules.
  static TEnderecoHost MontaEndereco(const TConfigLigacao &cfg, int escolha);
  // TIMEOUT in seconds, in milliseconds; text that is not a whole number, and
  // zero or less (which would fail every call at once), count as 50; more
  // seconds than an int of milliseconds holds count as the most it holds.
  static int TimeoutMs(const QString &timeout);

  // True while a call of any link is waiting for its answer: the main window
  // does not dispatch operator keys then. A call started while another runs
  // is refused with ErroConexaoHost without being sent.
  static bool ChamadaEmCurso();

  // Link state of the last attempt.
  QString g_ip1, g_ip2, g_porta, g_nomehost, g_timeout;
  QString g_ip;
  QString g_defWSDL, g_defURL, g_defSvc, g_defPrt;
  int g_regcfg_protocolowebserv = 1; // SOAP 1.2
  int g_regcfg_parametrowebserv = 1; // typed parameters
  int g_timeoutms = 50000;
  // Attempts made by the last ChamaHost (1 or 2) and why each failed: the
  // cause alone, and the address with the cause ("IP1 https://h:443:
  // certificado expirado"), which is what the technician is shown. A
  // contingency address refused without being tried has its line too.
  int g_tentativas = 0;
  QStringList g_errostentativas;
  QStringList g_motivostentativas;
  // The lines of g_motivostentativas in one text; empty when nothing failed.
  QString MotivoFalha() const;
  // "IP1 " or "IP2 " and the scheme, host and port of the choice's address.
  static QString Endereco(const TConfigLigacao &cfg, int escolha);
  // Whether the last ChamaHost got an answer from the host (its result and
  // in/out values are the host's), rather than a local failure.
  bool g_respondeu = false;

signals:
  // Around every ChamaHost that is sent: the screen shows that it is busy
  // while the call waits.
  void ChamadaIniciada();
  void ChamadaTerminada();

private:
  void AnotaFalha(int escolha, const QString &motivo);

  QString g_pasta;
  std::function<TConfigLigacao()> g_fonte;
};
