#include "DiagOperacoes.h"

#include <functional>

#include "host/TfmPagviaBaseTrans.h"

namespace {

using TArgs = QHash<QString, QString>;
using TFuncao = std::function<int(TfmPagviaBaseTrans &, const TArgs &)>;

struct TOperacaoDiag {
  QStringList argumentos; // the p_ names the operation takes
  TFuncao executa;
};

// Session fields a caller may set before the operation (the values the
// dialogues would have collected). The password, PIN and keys are not here:
// they come from the configuration and the keys file, or as p_senha.
QHash<QString, QString ContextoOperacao::*> CamposSessao() {
  using T = ContextoOperacao;
  return {
      {"g_cpf", &T::g_cpf},
      {"g_token", &T::g_token},
      {"g_codprod", &T::g_codprod},
      {"g_parcela", &T::g_parcela},
      {"g_tipoproc", &T::g_tipoproc},
      {"g_cvccartao", &T::g_cvccartao},
      {"g_nrodoc", &T::g_nrodoc},
      {"g_cartao", &T::g_cartao},
      {"g_valor", &T::g_valor},
      {"g_nrofatura", &T::g_nrofatura},
      {"g_fone1", &T::g_fone1},
      {"g_menurecargacel_oper", &T::g_menurecargacel_oper},
      {"g_menurecargacel_prod", &T::g_menurecargacel_prod},
  };
}

// A cancellation finds the transaction in the journal by the NSU typed (and
// the card), as at the terminal.
void Procura(TfmPagviaBaseTrans &s, const TArgs &a) {
  ContextoOperacao c = s.Operacao();
  c.g_nrodoc = a.value("p_nrodoc");
  c.g_cartao = a.value("p_cartao");
  s.NovaOperacao(c);
  s.VerificaDadosCancelamento();
}

// The card operations sharing the arguments card, kind, PIN and amount.
using TCartao = int (TfmPagviaBaseTrans::*)(const QString &, const QString &, const QString &,
                                            const QString &);
using TCancela = int (TfmPagviaBaseTrans::*)(const QString &, const QString &, const QString &);

const QVector<QPair<QString, TOperacaoDiag>> &Tabela() {
  using T = TfmPagviaBaseTrans;
  static const QVector<QPair<QString, TOperacaoDiag>> tabela = [] {
    QVector<QPair<QString, TOperacaoDiag>> t;
    auto sem = [&](const char *nome, int (T::*f)()) {
      t.append({nome, {{}, [f](T &s, const TArgs &) { return (s.*f)(); }}});
    };
    sem("AberturaTerminal", &T::AberturaTerminal);
    sem("FechamentoTerminal", &T::FechamentoTerminal);
    sem("ConsultaListaPlanoCompra", &T::ConsultaListaPlanoCompra);
    sem("ConsultaListaDividasCpf", &T::ConsultaListaDividasCpf);
    sem("ConsultaRecebiveis", &T::ConsultaRecebiveis);
    sem("EfetuarTransacaoRecebiveis", &T::EfetuarTransacaoRecebiveis);
    auto um = [&](const char *nome, const char *arg, int (T::*f)(const QString &)) {
      t.append({nome, {{arg}, [f, arg](T &s, const TArgs &a) { return (s.*f)(a.value(arg)); }}});
    };
    um("ConsultaListaProdutoCartao", "p_cartao", &T::ConsultaListaProdutoCartao);
    um("ConsultaDadosFatura", "p_cartao", &T::ConsultaDadosFatura);
    um("ConsultaListaCartaoCpf", "p_cpf", &T::ConsultaListaCartaoCpf);
    um("ConsultaValoresFatura", "p_nrofatura", &T::ConsultaValoresFatura);
    t.append({"ConsultaSaldoCartao",
              {{"p_cartao", "p_tipooper", "p_senha"}, [](T &s, const TArgs &a) {
                 return s.ConsultaSaldoCartao(a.value("p_cartao"), a.value("p_tipooper"),
                                              a.value("p_senha"));
               }}});
    const QVector<QPair<const char *, TCartao>> cartao = {
        {"SimulacaoSaque", &T::SimulacaoSaque},
        {"SimulacaoCreditoPessoal", &T::SimulacaoCreditoPessoal},
        {"SimulacaoVendaDebito", &T::SimulacaoVendaDebito},
        {"SimulacaoVendaVista", &T::SimulacaoVendaVista},
        {"SimulacaoVendaParceladoLoja", &T::SimulacaoVendaParceladoLoja},
        {"SimulacaoVendaParceladoAdm", &T::SimulacaoVendaParceladoAdm},
        {"VendaDebito", &T::VendaDebito},
        {"VendaVista", &T::VendaVista},
        {"VendaParceladoLoja", &T::VendaParceladoLoja},
        {"VendaParceladoAdm", &T::VendaParceladoAdm},
        {"Saque", &T::Saque},
        {"ResgateFidelidade", &T::ResgateFidelidade},
        {"CreditoPessoal", &T::CreditoPessoal},
    };
    for (const auto &par : cartao) {
      const auto f = par.second; // clang before 16 cannot capture a structured binding
      t.append(
          {par.first, {{"p_cartao", "p_tipooper", "p_senha", "p_valor"}, [f](T &s, const TArgs &a) {
                         return (s.*f)(a.value("p_cartao"), a.value("p_tipooper"),
                                       a.value("p_senha"), a.value("p_valor"));
                       }}});
    }
    t.append({"VendaFrota",
              {{"p_cartao", "p_tipooper", "p_senha", "p_valor", "p_dadosveiculo"},
               [](T &s, const TArgs &a) {
                 return s.VendaFrota(a.value("p_cartao"), a.value("p_tipooper"), a.value("p_senha"),
                                     a.value("p_valor"), a.value("p_dadosveiculo"));
               }}});
    t.append({"RecargaCelular", {{"p_cartao", "p_tipooper", "p_senha"}, [](T &s, const TArgs &a) {
                                   return s.RecargaCelular(a.value("p_cartao"),
                                                           a.value("p_tipooper"),
                                                           a.value("p_senha"), QString());
                                 }}});
    t.append({"SolicitaRecargaPrePago",
              {{"p_cartao", "p_tipooper", "p_valor"}, [](T &s, const TArgs &a) {
                 return s.SolicitaRecargaPrePago(a.value("p_cartao"), a.value("p_tipooper"),
                                                 a.value("p_valor"));
               }}});
    t.append({"PagamentoConta",
              {{"p_nrofatura", "p_cpfcnpjcartao", "p_valor"}, [](T &s, const TArgs &a) {
                 return s.PagamentoConta(a.value("p_nrofatura"), a.value("p_cpfcnpjcartao"),
                                         a.value("p_valor"));
               }}});
    t.append(
        {"PagamentoCarne", {{"p_nro_carne", "p_documento", "p_valor"}, [](T &s, const TArgs &a) {
                              return s.PagamentoCarne(a.value("p_nro_carne"),
                                                      a.value("p_documento"), a.value("p_valor"));
                            }}});
    // Cancellations: the journal finds the transaction by the NSU typed (and
    // the card), as at the terminal; p_nsu_rede given on the command line wins.
    auto cancela = [&](const char *nome, const char *segundo, TCancela f) {
      t.append({nome, {{"p_nrodoc", segundo, "p_nsu_rede"}, [f, segundo](T &s, const TArgs &a) {
                         Procura(s, a);
                         const QString nsuRede = a.contains("p_nsu_rede") ? a.value("p_nsu_rede")
                                                                          : s.Operacao().g_nsu_rede;
                         return (s.*f)(a.value("p_nrodoc"), a.value(segundo), nsuRede);
                       }}});
    };
    cancela("CancelaVendaDebito", "p_cartao", &T::CancelaVendaDebito);
    cancela("CancelaVendaVista", "p_cartao", &T::CancelaVendaVista);
    cancela("CancelaVendaParceladoLoja", "p_cartao", &T::CancelaVendaParceladoLoja);
    cancela("CancelaVendaParceladoAdm", "p_cartao", &T::CancelaVendaParceladoAdm);
    cancela("CancelaVendaFrota", "p_cartao", &T::CancelaVendaFrota);
    cancela("CancelaCreditoPessoal", "p_cartao", &T::CancelaCreditoPessoal);
    cancela("CancelaSolicitaRecargaPrePago", "p_cartao", &T::CancelaSolicitaRecargaPrePago);
    cancela("CancelaResgateFidelidade", "p_cartao", &T::CancelaResgateFidelidade);
    cancela("CancelaPagamentoConta", "p_nrofatura", &T::CancelaPagamentoConta);
    auto cancelaTipo = [&](const char *nome, int (T::*f)(const QString &, const QString &,
                                                         const QString &, const QString &)) {
      t.append(
          {nome, {{"p_tipotrans", "p_nrodoc", "p_cartao", "p_nsu_rede"}, [f](T &s, const TArgs &a) {
                    Procura(s, a);
                    const QString nsuRede =
                        a.contains("p_nsu_rede") ? a.value("p_nsu_rede") : s.Operacao().g_nsu_rede;
                    return (s.*f)(a.value("p_tipotrans"), a.value("p_nrodoc"), a.value("p_cartao"),
                                  nsuRede);
                  }}});
    };
    cancelaTipo("CancelaVendaTipoTrans", &T::CancelaVendaTipoTrans);
    cancelaTipo("CancelaSaque", &T::CancelaSaque);
    t.append({"ConsultaVersaoUpgrade", {{}, [](T &s, const TArgs &) {
                                          QString arquivo, setup, versao, chave, imagem;
                                          return s.ConsultaVersaoUpgrade(arquivo, setup, versao,
                                                                         chave, imagem);
                                        }}});
    // The link alone: no NSU, no journal.
    t.append({"EchoTest", {{}, [](T &s, const TArgs &) { return s.EchoTest(); }}});
    return t;
  }();
  return tabela;
}

const TOperacaoDiag *Busca(const QString &nome) {
  for (const auto &op : Tabela())
    if (op.first == nome)
      return &op.second;
  return nullptr;
}

} // namespace

namespace DiagOperacoes {

QStringList Nomes() {
  QStringList nomes;
  for (const auto &op : Tabela())
    nomes << op.first + (op.second.argumentos.isEmpty() ? QString()
                                                        : " " + op.second.argumentos.join(' '));
  return nomes;
}

bool Existe(const QString &nome) { return Busca(nome) != nullptr; }

bool Executa(TfmPagviaBaseTrans &trans, const QString &nome,
             const QHash<QString, QString> &parametros, int &resultado, QString &erro) {
  const TOperacaoDiag *op = Busca(nome);
  if (!op) {
    erro = QStringLiteral("operação desconhecida: %1").arg(nome);
    return false;
  }
  const auto campos = CamposSessao();
  ContextoOperacao contexto;
  for (auto it = parametros.cbegin(); it != parametros.cend(); ++it) {
    if (campos.contains(it.key()))
      contexto.*campos.value(it.key()) = it.value();
    else if (!op->argumentos.contains(it.key()) && it.key() != QLatin1String("p_cartao")) {
      erro = QStringLiteral("parâmetro desconhecido para %1: %2").arg(nome, it.key());
      return false;
    }
  }
  trans.NovaOperacao(contexto);
  resultado = op->executa(trans, parametros);
  return true;
}

void Imprime(TfmPagviaBaseTrans &sessao, const QString &nome, int resultado, QTextStream &s) {
  const ContextoOperacao &t = sessao.Operacao();
  auto linha = [&s](const QString &rotulo, const QString &valor) {
    if (!valor.isEmpty())
      s << rotulo << ": " << valor << "\n";
  };
  s << "Operação: " << nome << "\n";
  s << "Resultado: " << resultado << "\n";
  linha("Código", t.g_codresp);
  linha("Mensagem", t.g_strresp);
  // why each attempt of the last host call failed: address and cause
  for (const QString &motivo : sessao.Ligacao().g_motivostentativas)
    linha("Falha na conexão", motivo);
  if (nome != QLatin1String("EchoTest")) {
    linha("NSU", t.g_nsu);
    linha("NSU rede", t.g_nsu_rede);
  }
  if (nome == QLatin1String("ConsultaVersaoUpgrade")) {
    // the answer carries the PIN working key: its fields are shown without it
    const QStringList campos = t.g_strcupom.split('#');
    const QStringList rotulos = {"Arquivo", "Instalador", "Versão do host", QString(),
                                 "IP",      "IP2",        "Porta"};
    for (int i = 0; i < rotulos.size() && i < campos.size(); ++i)
      if (!rotulos[i].isEmpty())
        linha(rotulos[i], campos[i]);
    linha("Chave de trabalho", campos.size() > 3 && !campos[3].isEmpty() ? "recebida" : QString());
    if (!t.g_imagemb64.isEmpty())
      linha("Imagem", QStringLiteral("%1 caracteres Base64").arg(t.g_imagemb64.size()));
  } else {
    linha("Cupom", t.g_strcupom);
  }
  linha("Mensagem do host", t.g_dados_mens);
  linha("Fatura", t.g_fatura_valortotal.isEmpty()
                      ? QString()
                      : QStringLiteral("total %1 atual %2 desconto %3 tipo %4")
                            .arg(t.g_fatura_valortotal, t.g_fatura_valoratual, t.g_valordescjuros,
                                 t.g_tipo_fatura));
  linha("Antecipação", t.g_datadisp.isEmpty() && t.g_valordisp.isEmpty()
                           ? QString()
                           : QStringLiteral("data %1 valor %2").arg(t.g_datadisp, t.g_valordisp));
  linha("Id antecipação", t.g_id_atecipacao);
  for (const auto &p : t.g_lista_dadoscartao)
    s << "Produto: " << p.cod_rede << ";" << p.nome_produto << ";" << p.tipo_oper << ";senha "
      << p.ver_senha << ";cvc " << p.ver_cvc << (p.frota_cartao == 1 ? ";frota" : "") << "\n";
  for (const auto &c : t.g_lista_dadoscpf)
    // the host sends the card in its transport form: shown masked, in clear
    s << "Cartão do CPF: "
      << TfmPagviaBaseTrans::FormatCartaoMascara(sessao.GetCartaoDecriptoTransHex(c.cartao)) << ";"
      << c.cod_rede << ";" << c.nome_produto << ";" << c.tipo_oper << "\n";
  for (const auto &p : t.g_lista_planocompra)
    s << "Plano: " << p.id_plano_compra << ";" << p.descricao << "\n";
  for (const auto &d : t.g_lista_dividas)
    s << "Dívida: " << d.id_transacao << ";" << d.nome << ";" << d.dataven << ";" << d.total
      << "\n";
  for (const auto &o : t.g_lista_operrecargacel) {
    s << "Operadora: " << o.nitem << ";" << o.codigo << ";" << o.operadora << "\n";
    for (const auto &p : o.ListaProdOperCelular)
      s << "  Produto: " << p.codigo << ";" << p.produto << ";" << p.valor << "\n";
  }
}

} // namespace DiagOperacoes
