// The main window's side of the operation dialogue: the handler of every
// message the session posts (prompts, hand-over, in-progress text, results,
// errors, receipts, return to the menu) and the one rule for what arrives
// while a step or a host call runs: the notices of a call are shown at once;
// everything else (continuations, results, keys, PIN pad keys) waits and is
// delivered once, in order, when the step ends.
#include <QCoreApplication>
#include <QLineEdit>

#include "FormatosTela.h"
#include "TabelaMenus.h"
#include "TCupomTela.h"
#include "TfmPagviaServListaDividas.h"
#include "TfmTermoraVesk.h"
#include "dialogues/TMensagemJanela.h"
#include "host/HostPagviaServ.h"

using namespace FormatosTela;

namespace {

// One prompt message: its data block, a blank line before it, its text and
// capture type, or a yes/no question.
struct TDefPrompt {
  int mensagem;
  TBloco bloco;
  bool linhaVazia;
  const char *texto;
  int tipocap; // 0: a question ("1 - Sim" / "2 - Não", capture type 9)
  bool titulo = true;
};

// The capture type of the card PIN.
constexpr int kCapturaSenha = 3;

const TDefPrompt kPrompts[] = {
    {WM_POS_DIGITE_CARTAO, TBloco::Nenhum, true, "Digite o número do cartão:", 1},
    {WM_POS_DIGITE_CPF_CARTAO, TBloco::Nenhum, true, "Digite CPF/Cartão:", 5},
    {WM_POS_DIGITE_SENHA, TBloco::Compra, false, "Digite a Senha:", 3},
    {WM_POS_DIGITE_CVC, TBloco::Compra, false, "Digite CVC:", 4},
    {WM_POS_DIGITE_VALOR, TBloco::Compra, false, "Digite o Valor:", 6},
    {WM_POS_DIGITE_VALOR_PAGAMENTO, TBloco::Pagamento, false, "Digite o Valor de Pagamento:", 6},
    {WM_POS_DIGITE_PARCELA, TBloco::Compra, false, "Digite Qtde de Parcela:", 8},
    {WM_POS_DIGITE_NRO_DOC, TBloco::Nenhum, true, "Digite o Número DOC:", 12},
    {WM_POS_DIGITE_NRO_DOCUMENTO, TBloco::Nenhum, true, "Digite Nro do Documento:", 10},
    {WM_POS_DIGITE_FONE, TBloco::Compra, true, "Digite o DDD e Fone:", 16},
    {WM_POS_CONFIRMA_FONE, TBloco::Compra, true, "Confirma o DDD e Fone:", 17},
    {WM_POS_DIGITE_CPF, TBloco::Nenhum, true, "Digite CPF:", 18},
    {WM_POS_PERGUNTA_VIA_CLIENTE, TBloco::Compra, false, "Imprime Via do Cliente ?", 0},
    {WM_POS_CONFIRMA_TRANSACAO, TBloco::Compra, false, "Confirma Transação ?", 0},
    {WM_POS_CONFIRMA_PAGAMENTO, TBloco::Pagamento, false, "Confirma Transação ?", 0},
    {WM_POS_CONFIRMA_CANCELAMENTO, TBloco::CancelaVenda, false, "Confirma Transação ?", 0},
    {WM_POS_CONFIRMA_ANTECIPACAO, TBloco::Nenhum, false, "Confirma Transação ?", 0, false},
    {WM_POS_PERGUNTA_CUPOM_ESTABELECIMENTO, TBloco::Nenhum, false,
     "Imprime Cupom do Estabelecimento ?", 0},
    {WM_POS_PERGUNTA_CUPOM_CLIENTE, TBloco::Nenhum, false, "Imprime Cupom do Cliente ?", 0},
    {WM_POS_DIGITE_SENHA_FROTA, TBloco::CompraFrota, false, "Digite a Senha:", 3},
    {WM_POS_CONFIRMA_FROTA, TBloco::CompraFrota, false, "Confirma Transação ?", 0},
    {WM_POS_PERGUNTA_CARNE, TBloco::Nenhum, true, "Pagamento de Carnê ?", 0},
    {WM_POS_DIGITE_NRO_CARNE, TBloco::Nenhum, true, "Digite o Número do Carnê:", 11},
};

const TDefPrompt *Prompt(int mensagem) {
  for (const TDefPrompt &p : kPrompts)
    if (p.mensagem == mensagem)
      return &p;
  return nullptr;
}

void MostraBloco(TfmTermoraVesk &j, TBloco bloco) {
  switch (bloco) {
  case TBloco::Compra:
    j.SetDadosCompra();
    break;
  case TBloco::Pagamento:
    j.SetDadosPagamento();
    break;
  case TBloco::CancelaVenda:
    j.SetDadosCancelaVenda();
    break;
  case TBloco::CompraFrota:
    j.SetDadosCompraFrota();
    break;
  case TBloco::Nenhum:
    break;
  }
}

} // namespace

// ---------------------------------------------------------- the one rule

bool TfmTermoraVesk::Ocupada() const {
  return m_passos > 0 || TLigacaoHost::ChamadaEmCurso();
}

void TfmTermoraVesk::ExecutaPasso(TfmPagviaTrans::TMaquina maquina, int estado) {
  if (!ptPagviaTrans || !maquina)
    return;
  // What the handler wrote is on screen before the step; the step's own
  // lines and the handlers nested in it show theirs as they come.
  MostraTelaPendente();
  const bool emLote = m_emLote;
  m_emLote = false;
  ++m_passos;
  (ptPagviaTrans->*maquina)(estado);
  --m_passos;
  m_emLote = emLote;
  EntregaAdiadas();
}

void TfmTermoraVesk::EntregaAdiadas() {
  if (m_entregando)
    return; // the outer delivery goes on in order
  m_entregando = true;
  while (!Ocupada() && !m_adiadas.isEmpty()) {
    const TAdiada a = m_adiadas.takeFirst();
    m_liberada = true; // this one goes through, whatever waits behind it
    if (!a.tecla)
      TrataMensagem(TMensagemJanela(a.numero, a.wParam, a.lParam));
    else if (a.funcao)
      TrataTeclaFuncao(a.numero);
    else
      ProcessaTecla(QChar(a.numero));
    m_liberada = false;
  }
  m_entregando = false;
}

bool TfmTermoraVesk::Adia(const TAdiada &a) {
  if (m_liberada) {
    m_liberada = false;
    return false;
  }
  // nothing overtakes what already waits
  if (!Ocupada() && m_adiadas.isEmpty())
    return false;
  m_adiadas.append(a);
  if (!Ocupada())
    EntregaAdiadas();
  return true;
}

bool TfmTermoraVesk::AdiaTecla(int codigo, bool funcao) {
  TAdiada a;
  a.tecla = true;
  a.funcao = funcao;
  a.numero = codigo;
  return Adia(a);
}

void TfmTermoraVesk::TrataMensagem(const TMensagemJanela &m) {
  // the notices of a call are shown at once, everything else in its turn
  if (!MensagensJanela::EhAviso(m.Numero()) &&
      Adia({false, false, m.Numero(), m.WParam(), m.LParam()}))
    return;
  if (m.Numero() == m_conclusaoPendente)
    m_conclusaoPendente = 0;
  // The handler's lines are shown together, in one pass of the pending
  // messages when it ends: the screen is drawn once, not once a line.
  struct TLote {
    TfmTermoraVesk &j;
    const bool emLote, pendente;
    explicit TLote(TfmTermoraVesk &janela)
        : j(janela), emLote(janela.m_emLote), pendente(janela.m_telaPendente) {
      j.m_emLote = true;
      j.m_telaPendente = false;
    }
    ~TLote() {
      // what the queue delivered after the handler shows as well
      const bool escrito = j.m_telaPendente;
      j.m_emLote = emLote;
      j.m_telaPendente = pendente;
      if (escrito)
        j.MostraTela();
    }
  } lote(*this);
  // A handler's own lines let pending messages run: they wait until it ends.
  ++m_passos;
  switch (m.Numero()) {
  case WM_POS_TECLA_PINPAD: {
    --m_passos;
    // A PIN pad key counts exactly as the same key typed, in the message's
    // turn.
    m_liberada = true;
    TrataTeclaPinpad(m.WParam());
    m_liberada = false;
    ++m_passos;
    break;
  }
  case WM_POS_FECHA_JANELA:
    FechaJanelaAposInstalacao();
    break;
  default:
    if (!TrataMensagemDialogo(m))
      emit MensagemNaoTratada(m.Numero(), m.WParam(), m.LParam());
    AcompanhaPdv(m);
    break;
  }
  MostraTelaPendente();
  --m_passos;
  EntregaAdiadas();
}

// ------------------------------------------------------------- dispatch

bool TfmTermoraVesk::TrataMensagemDialogo(const TMensagemJanela &m) {
  if (!ptPagviaTrans)
    return false;
  const TDefMensagem *def = MensagensJanela::Procura(m.Numero());
  if (!def)
    return false;
  switch (def->tipo) {
  case TTipoMensagem::Continuacao:
    TrataContinuacao(m.Numero());
    return true;
  case TTipoMensagem::Prompt:
    if (!Prompt(m.Numero()) && m.Numero() != WM_POS_SELECIONA_TIPO_VENDA &&
        m.Numero() != WM_POS_SELECIONA_PRODUTO && m.Numero() != WM_POS_SELECIONA_PRODUTO_CPF &&
        m.Numero() != WM_POS_SELECIONA_PLANO && m.Numero() != WM_POS_SELECIONA_OPERADORA &&
        m.Numero() != WM_POS_SELECIONA_VALOR_RECARGA)
      return false;
    TrataPrompt(m);
    return true;
  case TTipoMensagem::Aviso:
  case TTipoMensagem::Estado:
    switch (m.Numero()) {
    case WM_POS_VENDA_FROTA:
      TrataVendaFrota(m);
      return true;
    default:
      TrataEstado(m);
      return true;
    }
  case TTipoMensagem::Janela:
    return false;
  }
  return false;
}

void TfmTermoraVesk::TrataContinuacao(int numero) {
  emit ContinuacaoRecebida(numero);
  // A continuation of a prompt the operator already left (F1, Escape) is
  // stale: no step runs for it.
  if (numero != g_tipo_comando)
    return;
  const TfmPagviaTrans::TMaquina maquina = TfmPagviaTrans::MaquinaDaContinuacao(numero);
  if (!maquina)
    return;
  edTexto->clear();
  if (numero == WM_POS_IMPRIME_CUPOM_SEG_VIA) {
    // only the answer is handed over
    if (g_nextestado != 9)
      return;
    ptPagviaTrans->SetSimNao(g_simnao);
  } else {
    EnviaDadosTrans();
  }
  // The prompt is disarmed while its step runs: keys typed before the next
  // prompt arrives neither post again nor change the values just handed
  // over. A step that posts nothing (a menu number outside the list, an
  // answer other than 1 or 2) leaves the same prompt armed again.
  const int tipocap = g_tipocap;
  g_tipo_comando = 0;
  g_tipocap = 0;
  const int postadas = ptPagviaTrans->MensagensPostadas();
  ExecutaPasso(maquina, numero == WM_POS_IMPRIME_CUPOM_SEG_VIA ? 2 : g_nextestado);
  if (ptPagviaTrans->MensagensPostadas() == postadas && g_tipo_comando == 0 && g_tipocap == 0) {
    g_tipocap = tipocap;
    g_tipo_comando = numero;
  }
}

void TfmTermoraVesk::EnviaDadosTrans() {
  TfmPagviaTrans &t = *ptPagviaTrans;
  t.SetCartao(g_cartao);
  t.SetCpf(g_cpf);
  t.SetTrilha2(g_trilha2);
  t.SetSenhaCartao(g_senha_cartao);
  t.SetCvcCartao(g_cvc_cartao);
  t.SetValorCompra(g_valor_compra);
  t.SetParcelaCompra(g_parcela);
  t.SetMenuCompra(g_menucompra);
  t.SetOpMenu(g_selmenu_comando);
  t.SetSimNao(g_simnao);
  // A pad unplugged during the operation no longer stands for the
  // confirmations (the PIN then comes from the keyboard), even if it is
  // plugged back before the operation ends.
  g_naopede_simnao = g_naopede_simnao && TerminalAtivo();
  t.SetNaoPedeSimNao(g_naopede_simnao);
  t.SetNroFatura(g_nrofatura);
  t.SetNroCarne(g_nrocarne);
  t.SetNroDoc(g_nrodoc);
  t.SetMenuRecargacelOper(g_menurecargacel_oper);
  t.SetMenuRecargacelProd(g_menurecargacel_prod);
  t.SetListaOperRecargacel(g_lista_operrecargacel);
  t.SetFone1(g_fone1);
  t.SetFone2(g_fone2);
  t.SetViaCupom(g_strcupom_via1, g_strcupom_via2);
  t.SetDadosVeiculo(g_dadosveiculo);
  t.SetMenuPlanoCompra(g_menuplanocompra);
}

// --------------------------------------------------------------- prompts

void TfmTermoraVesk::Pergunta(const QString &texto, int continuacao) {
  MostraPrompt(texto, 0, 0);
  MostraPrompt(QStringLiteral("1 - Sim"), 9, continuacao);
  MostraPrompt(QStringLiteral("2 - Não"), 9, continuacao);
}

void TfmTermoraVesk::TrataPrompt(const TMensagemJanela &m) {
  if (RespondeAntecipado(m))
    return;
  const int c = static_cast<int>(m.LParam());
  const TDefPrompt *p = Prompt(m.Numero());
  if (!p || p->titulo)
    MostraTitulo(g_titulo_menu);
  if (p) {
    MostraBloco(*this, p->bloco);
    if (p->linhaVazia)
      MostraPrompt(QString(), 0, 0);
    if (p->tipocap == 0)
      Pergunta(QString::fromUtf8(p->texto), c);
    else
      MostraPrompt(QString::fromUtf8(p->texto), p->tipocap, c);
    // A PIN prompt also asks the PIN pad, when there is one, for the PIN:
    // its keys then fill this prompt as typed ones do.
    if (p->tipocap == kCapturaSenha)
      SolicitaSenhaTerminal();
  } else {
    switch (m.Numero()) {
    case WM_POS_SELECIONA_TIPO_VENDA:
      MostraPrompt(QString(), 0, 0);
      for (const char *t : {"1", "2", "3"})
        MostraPrompt(QString::fromLatin1(t) + QStringLiteral(" - ") +
                         GetDescTipoVenda(QString::fromLatin1(t)),
                     7, c);
      break;
    case WM_POS_SELECIONA_PRODUTO:
      MostraMenuProdutos(c);
      break;
    case WM_POS_SELECIONA_PRODUTO_CPF:
      MostraMenuProdutosCpf(c);
      break;
    case WM_POS_SELECIONA_PLANO:
      MostraMenuPlanos(c);
      break;
    case WM_POS_SELECIONA_OPERADORA:
      MostraMenuOperadoras(c);
      break;
    case WM_POS_SELECIONA_VALOR_RECARGA:
      if (!MostraMenuValoresRecarga(c)) {
        // said in an error box; the operator list comes back with its
        // prompt, the step still waiting for an operator
        MostraMenuOperadoras(c);
        return;
      }
      break;
    default:
      break;
    }
  }
  g_nextestado = static_cast<int>(m.WParam());
  AtualizaEstadoTela();
}

void TfmTermoraVesk::MostraMenuProdutos(int c) {
  AdicionaLinhaMenu(QStringLiteral(" "));
  for (int n = 1; n <= ptPagviaTrans->GetQtdProdutoCartao(); ++n)
    AdicionaLinhaMenu(QStringLiteral(" ") + QString::number(n) + QStringLiteral(" - ") +
                      ptPagviaTrans->GetDescProdutoCartao(n - 1));
  AdicionaLinhaMenu(QStringLiteral(" "));
  MostraPrompt(QStringLiteral("Selecione o Produto:"), 2, c);
}

void TfmTermoraVesk::MostraMenuProdutosCpf(int c) {
  AdicionaLinhaMenu(QStringLiteral("     Produto             Cartão"));
  // one digit chooses: nine products at most
  const int n = qMin(9, ptPagviaTrans->GetQtdProdutoCpf());
  for (int i = 1; i <= n; ++i)
    AdicionaLinhaMenu(QStringLiteral(" ") + QString::number(i) + QStringLiteral(" - ") +
                      ptPagviaTrans->GetDescProdutoCpf(i - 1).left(20).leftJustified(20) +
                      QLatin1Char(' ') +
                      ptPagviaTrans->GetCartaoMascProdutoCpf(i - 1).mid(12, 4).leftJustified(4));
  AdicionaLinhaMenu(QStringLiteral(" "));
  MostraPrompt(QStringLiteral("Selecione o Produto do Cartão:"), 2, c);
}

void TfmTermoraVesk::MostraMenuPlanos(int c) {
  AdicionaLinhaMenu(QString());
  const int n = qMin(9, ptPagviaTrans->GetQtdListaPlanoCompra());
  for (int i = 1; i <= n; ++i)
    AdicionaLinhaMenu(QStringLiteral(" ") + QString::number(i) + QStringLiteral(" - ") +
                      ptPagviaTrans->GetDescPlanoCompra(i - 1).left(25).leftJustified(25));
  AdicionaLinhaMenu(QStringLiteral(" "));
  MostraPrompt(QStringLiteral("Selecione o Plano de Compra:"), 19, c);
}

void TfmTermoraVesk::MostraMenuOperadoras(int c) {
  MostraPrompt(QStringLiteral("OPÇÃO OPERADORA"), 0, 0);
  g_qtd_menurecel = 0;
  for (int i = 0; i < g_lista_operrecargacel.size(); ++i) {
    AdicionaLinhaMenu(QStringLiteral(" %1   %2")
                          .arg(i, 2, 10, QLatin1Char('0'))
                          .arg(g_lista_operrecargacel[i].operadora.left(30).leftJustified(30)));
    ++g_qtd_menurecel;
  }
  MostraPrompt(QString(), 0, 0);
  MostraPrompt(QStringLiteral("Selecione Opção da Operadora:"), 14, c);
}

bool TfmTermoraVesk::MostraMenuValoresRecarga(int c) {
  g_qtd_menurecel = 0;
  bool ok = false;
  const int k = g_menurecargacel_oper.toInt(&ok);
  if (!ok || k < 0 || k >= g_lista_operrecargacel.size()) {
    // a number that names no operator: the operator prompt stays
    AplMsg_Erro(QStringLiteral("Operadora inválida: ") + g_menurecargacel_oper);
    return false;
  }
  const TRemListaOperRecargacel &op = g_lista_operrecargacel[k];
  MostraPrompt(CentralizaTexto(op.operadora), 0, 0);
  MostraPrompt(QStringLiteral("    OPÇÃO   VALOR"), 0, 0);
  const int n = qMin(op.nitem, int(op.ListaProdOperCelular.size()));
  for (int i = 0; i < n; ++i) {
    AdicionaLinhaMenu(QStringLiteral("     %1   %2")
                          .arg(i, 2, 10, QLatin1Char('0'))
                          .arg(FormataValor(op.ListaProdOperCelular[i].valor).left(7), 7));
    ++g_qtd_menurecel;
  }
  MostraPrompt(QString(), 0, 0);
  MostraPrompt(QStringLiteral("Selecione a opção do Valor:"), 15, c);
  return true;
}

// ------------------------------------------------------ status messages

void TfmTermoraVesk::SetMenuTempoMsg(int ticks) {
  if (!g_estado_menu.isEmpty())
    g_estado_menu.chop(1);
  SetTempoMsg(ticks == 0 ? 30 : ticks);
}

bool TfmTermoraVesk::ImpressaoConfigurada() const {
  return !g_impressora_nome.isEmpty() || g_impressora_manual != 0 || g_impressora_cupomtela != 0;
}

void TfmTermoraVesk::ExecutaImprimeCupomSegVia() {
  ExecutaPasso(&TfmPagviaTrans::ImprimeCupomSegVia, 1);
}

void TfmTermoraVesk::CopiaCupomSessao() {
  g_strcupom = ptPagviaTrans->GetStrCupom();
  g_nsu = ptPagviaTrans->GetNsu();
  g_data_tr = ptPagviaTrans->GetDataTr();
  g_hora_tr = ptPagviaTrans->GetHoraTr();
}

void TfmTermoraVesk::MsgTerminalOperacao(int continuacao, const QString &l1, const QString &l2) {
  // Only operations that use the PIN pad write to its display, and only when
  // one is attached.
  if (!VerUsaTerminal(continuacao))
    return;
  MsgTerminal(l1, l2);
  m_pinpadAndamento = false;
}

// What the pad shows when an operation's host call failed: no answer, or a
// refusal.
void TfmTermoraVesk::MsgTerminalErro(int continuacao) {
  MsgTerminalOperacao(continuacao,
                      ptPagviaTrans->GetCodResp() == QLatin1String("-1")
                          ? QStringLiteral("Erro: Sem Conexao")
                          : QStringLiteral("Transacao:NEGADA"),
                      QString());
}

void TfmTermoraVesk::MostraAndamento(int wParam, int lParam) {
  LimpaEditor();
  MostraTela();
  const int l = int(LinhasMenu().size());
  int n;
  if (wParam > 0)
    n = l - wParam;
  else if (MensagensJanela::EhOperacaoPinpad(lParam) && g_naopede_simnao && g_simnao.isEmpty())
    n = l - 1;
  else
    n = l - 4;
  n = qMax(1, n); // never over the title
  MostraLinhaMenu(QStringLiteral("Transação em andamento. Aguarde..."), n);
  for (int i = 1; i <= 4; ++i)
    MostraLinhaMenu(QStringLiteral(" "), n + i);
  MsgTerminalOperacao(lParam, QStringLiteral("Em Transacao.."), QStringLiteral("Aguarde...."));
  m_pinpadAndamento = VerUsaTerminal(lParam);
}

void TfmTermoraVesk::TrataEstado(const TMensagemJanela &m) {
  const int w = static_cast<int>(m.WParam());
  const int c = static_cast<int>(m.LParam());
  auto show = [this](const QString &t) { MostraLinhaMenu(t, 0); };
  switch (m.Numero()) {
  case WM_POS_EXECUTA_ABERTURA:
    if (w == 1) {
      show(QStringLiteral("Executando Abertura. Aguarde..."));
      ExecutaPasso(&TfmPagviaTrans::Abertura, 1);
      g_lista_operrecargacel = ptPagviaTrans->GetListaOperRecargacel();
      if (!g_lista_operrecargacel.isEmpty())
        GravarListaOperRecargacel();
    } else if (w == 2) {
      show(QStringLiteral("Abertura já efetuada para o terminal."));
      SetMenuTempoMsg(10);
    }
    break;
  case WM_POS_EXECUTA_FECHAMENTO:
    if (w == 1) {
      show(QStringLiteral("Executando Fechamento. Aguarde..."));
      ExecutaPasso(&TfmPagviaTrans::Fechamento, 1);
    }
    break;
  case WM_POS_ERRO: {
    g_nextestado = 0;
    MostraTitulo(g_titulo_menu);
    // the data lines of the operation on screen, as its menu row names them
    MostraBloco(*this, TabelaMenus::BlocoDoTitulo(g_titulo_menu));
    show(QStringLiteral("Erro: ") + ptPagviaTrans->GetStrResp());
    MsgTerminalErro(c);
    SetMenuTempoMsg(0);
    break;
  }
  case WM_POS_ABERTURA_NAO_EFETUADA:
    g_nextestado = 0;
    MostraTitulo(g_titulo_menu);
    MostraLinhaMenu(QStringLiteral("Erro:  Abertura não foi efetuada."), 2);
    MostraLinhaMenu(QStringLiteral("     Executar ABERTURA do Terminal."), 4);
    SetMenuTempoMsg(10);
    break;
  case WM_POS_PROXIMO_ESTADO:
    // the step goes on as if the operator had confirmed, once
    g_tipo_comando = c;
    g_nextestado = w;
    m_conclusaoPendente = c;
    TMensagemJanela::Posta(this, c);
    break;
  case WM_POS_RESULTADO:
    g_tipo_comando_impcupom = c;
    MostraTitulo(g_titulo_menu);
    SetDadosCompra();
    show(QStringLiteral("Transação:") + ptPagviaTrans->GetStrResp());
    show(QString());
    MsgTerminalOperacao(c, QStringLiteral("Transacao:") + ptPagviaTrans->GetStrResp(), QString());
    CopiaCupomSessao();
    if (ImpressaoConfigurada()) {
      ImprimirCupom(1, QString());
      if (w == 1) {
        MarcaViaClientePendente(g_nsu);
        ExecutaImprimeCupomSegVia();
      }
    }
    SetMenuTempoMsg(5);
    break;
  case WM_POS_IMPRIME_VIA_CLIENTE:
    LimpaViaClientePendente();
    if (g_simnao == QLatin1String("1")) {
      MostraTitulo(g_titulo_menu);
      show(QStringLiteral("Imprimindo Via Cliente."));
      CopiaCupomSessao();
      ImprimirCupom(2, QString());
      SetMenuTempoMsg(10);
    } else {
      if (g_impressora_manual == 0 && !g_cupom->Editor_lines_Text.isEmpty())
        g_cupom->ImprimeViaRetida();
      SetMenuTempoMsg(5);
    }
    break;
  case WM_POS_REIMPRIME_CUPOM:
    MostraTitulo(g_titulo_menu);
    LerCupom();
    ImprimirCupom(w == 0 ? 1 : w, TCupomTela::kMarcaReimpressao);
    SetMenuTempoMsg(5);
    break;
  case WM_POS_REIMPRIME_VIA_ESTABELECIMENTO:
    show(QStringLiteral("Reimprimindo Via do Estabelecimento"));
    ImprimirCupom(1, TCupomTela::kMarcaReimpressao);
    SetMenuTempoMsg(5);
    ptPagviaTrans->SetTipoComandoImpCupom(g_tipo_comando_impcupom);
    g_nextestado = w;
    ExecutaPasso(&TfmPagviaTrans::ReimpressaoCupom, w);
    break;
  case WM_POS_REIMPRIME_VIA_CLIENTE:
    show(QStringLiteral("Reimprimindo Via do Cliente"));
    ImprimirCupom(2, TCupomTela::kMarcaReimpressao);
    SetMenuTempoMsg(10);
    break;
  case WM_POS_FINALIZA_IMPRIME:
    if (!g_cupom->Editor_lines_Text.isEmpty())
      g_cupom->ImprimeViaRetida();
    [[fallthrough]];
  case WM_POS_FINALIZANDO:
    g_nextestado = 0;
    MostraTitulo(g_titulo_menu);
    SetDadosCompra();
    show(QStringLiteral("Finalizando Transação."));
    show(QStringLiteral("Aguarde...."));
    SetMenuTempoMsg(10);
    break;
  case WM_POS_FINALIZANDO_FROTA:
    g_nextestado = 0;
    MostraTitulo(g_titulo_menu);
    SetDadosCompraFrota();
    show(QStringLiteral("Finalizando Transação."));
    show(QStringLiteral("Aguarde...."));
    SetMenuTempoMsg(10);
    break;
  case WM_POS_TRANSACAO_ANDAMENTO:
    MostraAndamento(w, c);
    break;
  case WM_POS_TRANSACAO_NAO_LOCALIZADA:
    g_nextestado = 0;
    MostraTitulo(g_titulo_menu);
    SetDadosCancelaVenda();
    show(QStringLiteral("Erro: Transação não localizada."));
    SetMenuTempoMsg(0);
    break;
  case WM_POS_DADOS_ANTECIPACAO:
    MostraTitulo(g_titulo_menu);
    show(QStringLiteral(" "));
    show(QStringLiteral("DATA  : ") + ptPagviaTrans->GetDataAntecipaReceb());
    show(QStringLiteral("VALOR : ") + ptPagviaTrans->GetValorAntecipaReceb());
    show(QStringLiteral(" "));
    g_nextestado = w;
    ExecutaPasso(TfmPagviaTrans::MaquinaDaContinuacao(WM_POS_ANTECIPACAO_RECEBIVEIS), w);
    break;
  case WM_POS_FONE_DIFERENTE:
    MostraTitulo(g_titulo_menu);
    SetDadosCompra();
    MostraPrompt(QString(), 0, 0);
    g_nextestado = w;
    show(QStringLiteral("ERRO: Fone Informado diferente do confirmado."));
    SetTempoMsgRecargacel(10);
    break;
  case WM_POS_CONSULTANDO_CARTAO:
    LimpaEditor();
    show(QStringLiteral("Consultando Cartão. Aguarde..."));
    break;
  case WM_POS_CONSULTANDO_CPF:
    LimpaEditor();
    MostraTitulo(g_titulo_menu);
    show(QStringLiteral("Consultando CPF. Aguarde..."));
    break;
  case WM_POS_CONSULTANDO_PLANOS:
    LimpaEditor();
    MostraTitulo(g_titulo_menu);
    show(QStringLiteral("Consultando Planos de Compra. Aguarde..."));
    break;
  case WM_POS_MOSTRA_DIVIDAS:
    MostraTitulo(g_titulo_menu);
    show(QStringLiteral("Mostrando as Dívidas no Grid."));
    break;
  case WM_POS_ERRO_LINHA:
    g_nextestado = 0;
    MostraLinhaMenu(QStringLiteral("Erro: ") + ptPagviaTrans->GetStrResp(), w);
    // A host call that failed (the fleet sale) ends on the pad as the other
    // refusals do, rather than leaving it saying the call still runs.
    if (m_pinpadAndamento)
      MsgTerminalErro(c);
    SetMenuTempoMsg(0);
    break;
  default:
    break;
  }
  AtualizaEstadoTela();
}

// ------------------------------------------------------------ debts grid

void TfmTermoraVesk::DefineMostraDividas(TMostraDividasJanela f) {
  m_mostraDividas = std::move(f);
}
