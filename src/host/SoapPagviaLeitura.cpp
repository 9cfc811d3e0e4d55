// The SOAP messages of the host service as they are read: answers (the link)
// and requests (the simulated host), within bounds that keep a hostile or
// broken message from costing more than a real one.
#include "host/SoapPagvia.h"

#include <QHash>
#include <QXmlStreamReader>

#include <tuple>
#include <utility>

#include "crypto/Ansi.h"
#include "host/SoapPagviaDados.h"

namespace SoapPagvia {
namespace {

using namespace Dados;

// Deepest element nesting read, and longest chain of objects inside objects
// followed: a legitimate answer needs a handful; more means a hostile or
// circular message.
constexpr int kProfundidadeMaxima = 64;
constexpr int kAninhamentoMaximo = 16;

// The XML reader compares each attribute of an element with the ones before
// it and looks a prefix up through every namespace declaration in scope, one
// by one: a message with thousands of either would cost time in the square of
// their number before any other check runs. A real message has a few of each,
// so the raw text is walked once for these bounds before the reader sees it.
constexpr int kAtributosMaximos = 64;    // on one element
constexpr int kDeclaracoesMaximas = 256; // namespace declarations in scope

// What one message may hold and build, in proportion to the largest answer
// the link reads: elements, and the objects and text characters its lists
// give to their readers, where a shared object counts again at every use.
// A real element takes more than 16 bytes, a real object more than 32, and a
// message cannot carry more characters than bytes unless it repeats them by
// reference.
constexpr qint64 kElementosMaximos = HostPagviaServ::kTamanhoMaximoResposta / 16;
constexpr qint64 kObjetosMaximos = HostPagviaServ::kTamanhoMaximoResposta / 32;
constexpr qint64 kCaracteresMaximos = HostPagviaServ::kTamanhoMaximoResposta;
// And in proportion to the message itself: a host may name one shared object
// in several places (one group table for every card of a query), which gives
// a few times what the message holds; past 16 times its elements and bytes
// (with room for small messages) it is multiplying references, not sharing.
constexpr qint64 kFatorCompartilhamento = 16;
constexpr qint64 kFolgaObjetos = 4096;
constexpr qint64 kFolgaCaracteres = 64 * 1024;

bool Falha(QString *erro, const QString &texto) {
  if (erro)
    *erro = texto;
  return false;
}

bool ComecaCom(const QByteArray &xml, qsizetype i, const char *texto) {
  return QByteArrayView(xml).sliced(i).startsWith(texto);
}

bool EhEspaco(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One pass over the raw message: element count, attributes per element,
// namespace declarations in scope and nesting depth. What it cannot follow
// (a message that is not XML) it leaves to the reader, which refuses it.
bool Vistoria(const QByteArray &xml, qint64 &elementos, QString *erro) {
  const char *p = xml.constData();
  const qsizetype n = xml.size();
  QVector<int> declaracoes; // of each open element
  int emEscopo = 0;
  elementos = 0;
  const auto apos = [&](const char *fim, qsizetype desde) {
    const qsizetype k = xml.indexOf(fim, desde);
    return k < 0 ? n : k + qsizetype(qstrlen(fim));
  };
  qsizetype i = 0;
  while (i < n) {
    const qsizetype menor = xml.indexOf('<', i);
    if (menor < 0 || menor + 1 >= n)
      break;
    i = menor + 1;
    if (p[i] == '?') {
      i = apos("?>", i);
      continue;
    }
    if (p[i] == '!') {
      if (ComecaCom(xml, i, "!--"))
        i = apos("-->", i + 3);
      else if (ComecaCom(xml, i, "![CDATA["))
        i = apos("]]>", i + 8);
      else
        return Falha(erro, QStringLiteral("declaração de documento ou entidade na mensagem"));
      continue;
    }
    if (p[i] == '/') {
      if (!declaracoes.isEmpty())
        emEscopo -= declaracoes.takeLast();
      i = apos(">", i);
      continue;
    }
    if (++elementos > kElementosMaximos)
      return Falha(erro, QStringLiteral("mensagem com elementos demais"));
    // A start tag, to its '>'; attribute values are quoted and may hold '>'.
    int atributos = 0;
    int declarados = 0;
    char aspas = 0;
    qsizetype j = i;
    for (; j < n; ++j) {
      const char c = p[j];
      if (aspas) {
        if (c == aspas)
          aspas = 0;
      } else if (c == '"' || c == '\'') {
        aspas = c;
      } else if (c == '>') {
        break;
      } else if (c == '=') {
        ++atributos;
      } else if (EhEspaco(c) && ComecaCom(xml, j + 1, "xmlns")) {
        ++declarados;
      }
    }
    const bool vazio = j < n && p[j - 1] == '/';
    i = j + 1;
    if (atributos > kAtributosMaximos)
      return Falha(erro, QStringLiteral("elemento com atributos demais"));
    if (emEscopo + declarados > kDeclaracoesMaximas)
      return Falha(erro, QStringLiteral("declarações de espaço de nomes demais"));
    if (vazio)
      continue;
    emEscopo += declarados;
    declaracoes << declarados;
    if (declaracoes.size() > kProfundidadeMaxima)
      return Falha(erro, QStringLiteral("mensagem aninhada demais"));
  }
  return true;
}

// ---------------------------------------------------------------------------
// The message read into a small tree, so that multi-reference values can be
// followed wherever their independent element stands.

struct TNo {
  QString nome; // local name
  QString ns;
  QString ref; // id this element points at (href="#x", enc:ref="x")
  QString texto;
  bool nulo = false;
  QVector<int> filhos;
};

class TArvore {
public:
  bool Le(const QByteArray &xml, QString *erro) {
    qint64 elementos = 0;
    if (!Vistoria(xml, elementos, erro))
      return false;
    nos.reserve(elementos); // no copies of the tree as it grows
    bytes = xml.size();
    QXmlStreamReader r(xml);
    QVector<int> pilha;
    while (!r.atEnd()) {
      switch (r.readNext()) {
      case QXmlStreamReader::DTD:
      case QXmlStreamReader::EntityReference:
        return Falha(erro, QStringLiteral("declaração de documento ou entidade na mensagem"));
      case QXmlStreamReader::StartElement: {
        if (pilha.size() >= kProfundidadeMaxima)
          return Falha(erro, QStringLiteral("mensagem aninhada demais"));
        TNo no;
        no.nome = Unico(r.name());
        no.ns = Unico(r.namespaceUri());
        for (const QXmlStreamAttribute &a : r.attributes()) {
          const auto nome = a.name();
          if (nome == QLatin1String("id")) {
            if (!ids.contains(a.value().toString()))
              ids.insert(a.value().toString(), nos.size());
          } else if (nome == QLatin1String("href") && a.value().startsWith(QLatin1Char('#'))) {
            no.ref = a.value().mid(1).toString();
          } else if (nome == QLatin1String("ref") && !a.namespaceUri().isEmpty()) {
            no.ref = a.value().toString();
          } else if (nome == QLatin1String("nil") && a.namespaceUri() == kNsXsi) {
            no.nulo = a.value() == QLatin1String("true") || a.value() == QLatin1String("1");
          }
        }
        if (!pilha.isEmpty())
          nos[pilha.last()].filhos << nos.size();
        pilha << nos.size();
        nos << no;
        break;
      }
      case QXmlStreamReader::EndElement:
        pilha.removeLast();
        break;
      case QXmlStreamReader::Characters:
        if (!pilha.isEmpty())
          nos[pilha.last()].texto += r.text();
        break;
      default:
        break;
      }
    }
    if (r.hasError())
      return Falha(erro, QStringLiteral("XML ilegível: ") + r.errorString());
    if (nos.isEmpty())
      return Falha(erro, QStringLiteral("mensagem vazia"));
    return true;
  }

  // The element a reference leads to (the element itself when it holds its value).
  int Resolve(int i, QString *erro) const {
    for (int passos = 0; i >= 0 && !nos[i].ref.isEmpty(); ++passos) {
      if (passos >= kAninhamentoMaximo) {
        Falha(erro, QStringLiteral("referências em ciclo"));
        return -1;
      }
      i = ids.value(nos[i].ref, -1);
      if (i < 0)
        Falha(erro, QStringLiteral("referência sem elemento"));
    }
    return i;
  }

  int Filho(int i, const QString &nome) const {
    for (int f : nos[i].filhos)
      if (nos[f].nome == nome)
        return f;
    return -1;
  }

  // Reads the message and finds the Body of its envelope; -1 when either fails.
  int LeCorpo(const QByteArray &xml, QString *erro) { return Le(xml, erro) ? Corpo(erro) : -1; }

  // The Body of a SOAP 1.2 (or 1.1) envelope, -1 when there is none.
  int Corpo(QString *erro) const {
    const TNo &env = nos[0];
    if (env.nome != QLatin1String("Envelope") ||
        (env.ns != kNsEnvelope12 && env.ns != kNsEnvelope11)) {
      Falha(erro, QStringLiteral("não é um envelope SOAP"));
      return -1;
    }
    for (int f : env.filhos)
      if (nos[f].nome == QLatin1String("Body") && nos[f].ns == env.ns)
        return f;
    Falha(erro, QStringLiteral("envelope sem corpo"));
    return -1;
  }

  QVector<TNo> nos;
  QHash<QString, int> ids;
  qint64 bytes = 0; // of the message

private:
  // Names and namespaces repeat from element to element: one copy of each.
  QString Unico(QStringView texto) {
    const QString s = texto.toString();
    const auto it = unicos.constFind(s);
    if (it != unicos.constEnd())
      return *it;
    unicos.insert(s, s);
    return s;
  }
  QHash<QString, QString> unicos;
};

// A host text: what survives the 8-bit ANSI form of the terminal side.
QString TextoHost(const QString &s) {
  return Ansi::DeAnsi(Ansi::ParaAnsi(s));
}

// ---------------------------------------------------------------------------
// Reading objects and arrays.

// What reading gave, as the readers of the lists will see it.
struct TCusto {
  qint64 objetos = 0;
  qint64 caracteres = 0;
  TCusto &operator+=(const TCusto &c) {
    objetos += c.objetos;
    caracteres += c.caracteres;
    return *this;
  }
};

// Shared objects and arrays of one type already read, by element.
template <class T> struct TJaLidos {
  QHash<int, std::pair<T, TCusto>> objetos;
  QHash<int, std::pair<QVector<T>, TCusto>> arrays;
};

// Reads the values of one message within the bounds. A shared object or array
// is read once; every later use takes the copy already read (the containers
// share it, so a use costs one copy of the reference) and counts against the
// bounds again: however a message nests its references, what its readers get
// stays within them, and the work stays in proportion to the message.
class TLeitor {
public:
  TLeitor(const TArvore &arvore, QString *erro)
      : a(arvore),
        g_erro(erro), g_limite{
                          qMin(kObjetosMaximos,
                               kFatorCompartilhamento * qint64(arvore.nos.size()) + kFolgaObjetos),
                          qMin(kCaracteresMaximos,
                               kFatorCompartilhamento * arvore.bytes + kFolgaCaracteres)} {}

  // The host text of element v.
  bool Texto(int v, QString &saida) {
    if (!Gasta({0, a.nos[v].texto.size()}))
      return false;
    saida = TextoHost(a.nos[v].texto);
    return true;
  }

  // The list of type tipo at element no (reached from element de) into p.
  bool Lista(int de, int no, TTipoLista tipo, TParametrosHost &p) {
    TCusto custo;
    switch (tipo) {
    case TTipoLista::DadosCartao:
      return Array(de, no, p.p_lista_dadoscartao, 0, custo);
    case TTipoLista::DadosCpf:
      return Array(de, no, p.p_lista_dadoscpf, 0, custo);
    case TTipoLista::PlanoCompra:
      return Array(de, no, p.p_lista_planocompra, 0, custo);
    case TTipoLista::Dividas:
      return Array(de, no, p.p_lista_dividas, 0, custo);
    case TTipoLista::OperRecargacel:
      return Array(de, no, p.p_lista_operrecargacel, 0, custo);
    case TTipoLista::Nenhuma:
      break;
    }
    return true;
  }

private:
  bool Gasta(const TCusto &c) {
    g_total += c;
    if (g_total.objetos > g_limite.objetos || g_total.caracteres > g_limite.caracteres)
      return Falha(g_erro, QStringLiteral("mensagem com objetos ou texto demais"));
    return true;
  }

  template <class T> TJaLidos<T> &JaLidos() { return std::get<TJaLidos<T>>(g_jalidos); }

  // A value read before (only elements reached by reference can be met
  // twice, so only those are kept).
  template <class V>
  bool Reusa(const QHash<int, std::pair<V, TCusto>> &lidos, int no, V &saida, TCusto &custo,
             bool &achou) {
    const auto it = lidos.constFind(no);
    achou = it != lidos.constEnd();
    if (!achou)
      return true;
    if (!Gasta(it->second))
      return false;
    saida = it->first;
    custo += it->second;
    return true;
  }

  // Every child element of an array is one item, whatever its name.
  template <class T> bool Array(int de, int no, QVector<T> &saida, int nivel, TCusto &custo) {
    if (nivel > kAninhamentoMaximo)
      return Falha(g_erro, QStringLiteral("objetos aninhados demais"));
    bool achou = false;
    if (!Reusa(JaLidos<T>().arrays, no, saida, custo, achou))
      return false;
    if (achou)
      return true;
    saida.clear();
    TCusto proprio;
    if (!a.nos[no].nulo) {
      for (int f : a.nos[no].filhos) {
        const int v = a.Resolve(f, g_erro);
        if (v < 0)
          return false;
        T o;
        if (!Objeto(f, v, o, nivel, proprio))
          return false;
        saida << o;
      }
    }
    if (de != no)
      JaLidos<T>().arrays.insert(no, {saida, proprio});
    custo += proprio;
    return true;
  }

  template <class T> bool Objeto(int de, int no, T &o, int nivel, TCusto &custo) {
    bool achou = false;
    if (!Reusa(JaLidos<T>().objetos, no, o, custo, achou))
      return false;
    if (achou)
      return true;
    TCusto proprio{1, 0};
    if (!Gasta(proprio))
      return false;
    for (int f : a.nos[no].filhos) {
      const QString &nome = a.nos[f].nome;
      // Only members are followed: an element that maps to nothing is left
      // alone, whatever it points at.
      const TCampo<T> *campo = nullptr;
      for (const TCampo<T> &c : Campos<T>())
        if (nome == QLatin1String(c.nome))
          campo = &c;
      if (!campo && nome != ListaAninhada<T>())
        continue;
      const int v = a.Resolve(f, g_erro);
      if (v < 0)
        return false;
      if (campo) {
        const QString &texto = a.nos[v].texto;
        if (!Gasta({0, texto.size()}))
          return false;
        proprio.caracteres += texto.size();
        if (campo->texto)
          o.*campo->texto = TextoHost(texto);
        else
          o.*campo->inteiro = texto.trimmed().toInt();
        continue;
      }
      // A member repeated takes the last value, as a text member does.
      bool lido = true;
      if constexpr (std::is_same_v<T, TRemListaDadosCartao>)
        lido = Array(f, v, o.ListaGrpProdutoFrota, nivel + 1, proprio);
      else if constexpr (std::is_same_v<T, TRemListaGrpProdutoFrota>)
        lido = Array(f, v, o.ListaProdutoFrota, nivel + 1, proprio);
      else if constexpr (std::is_same_v<T, TRemListaOperRecargacel>)
        lido = Array(f, v, o.ListaProdOperCelular, nivel + 1, proprio);
      if (!lido)
        return false;
    }
    if (de != no)
      JaLidos<T>().objetos.insert(no, {o, proprio});
    custo += proprio;
    return true;
  }

  const TArvore &a;
  QString *g_erro;
  TCusto g_limite;
  TCusto g_total;
  std::tuple<TJaLidos<TRemListaProdutoFrota>, TJaLidos<TRemListaGrpProdutoFrota>,
             TJaLidos<TRemListaDadosCartao>, TJaLidos<TRemListaDadosCpf>,
             TJaLidos<TRemListaPlanoCompra>, TJaLidos<TRemListaDividas>,
             TJaLidos<TRemListaProdOperCelular>, TJaLidos<TRemListaOperRecargacel>>
      g_jalidos;
};

int TamanhoLista(TTipoLista tipo, const TParametrosHost &p) {
  switch (tipo) {
  case TTipoLista::DadosCartao:
    return p.p_lista_dadoscartao.size();
  case TTipoLista::DadosCpf:
    return p.p_lista_dadoscpf.size();
  case TTipoLista::PlanoCompra:
    return p.p_lista_planocompra.size();
  case TTipoLista::Dividas:
    return p.p_lista_dividas.size();
  case TTipoLista::OperRecargacel:
    return p.p_lista_operrecargacel.size();
  case TTipoLista::Nenhuma:
    break;
  }
  return 0;
}

QString TextoFalha(const TArvore &a, int falha) {
  // SOAP 1.2: Reason/Text; SOAP 1.1: faultstring.
  const int razao = a.Filho(falha, QStringLiteral("Reason"));
  if (razao >= 0 && !a.nos[razao].filhos.isEmpty())
    return a.nos[a.nos[razao].filhos.first()].texto;
  const int fs = a.Filho(falha, QStringLiteral("faultstring"));
  return fs >= 0 ? a.nos[fs].texto : QString();
}

} // namespace

bool LeRequisicao(const QByteArray &xml, QString &operacao, QVector<QPair<QString, QString>> &ordem,
                  TParametrosHost &p, QString *erro) {
  TArvore a;
  const int corpo = a.LeCorpo(xml, erro);
  if (corpo < 0)
    return false;
  if (a.nos[corpo].filhos.isEmpty())
    return Falha(erro, QStringLiteral("corpo sem operação"));
  const int chamada = a.nos[corpo].filhos.first();
  operacao = a.nos[chamada].nome;
  const TOperacaoHost *op = HostPagviaServ::BuscaOperacao(operacao);
  if (!op)
    return Falha(erro, QStringLiteral("operação desconhecida: ") + operacao);
  ordem.clear();
  TLeitor leitor(a, erro);
  for (int f : a.nos[chamada].filhos) {
    const QString &nome = a.nos[f].nome;
    const int v = a.Resolve(f, erro);
    if (v < 0)
      return false;
    TTipoLista tipo = TTipoLista::Nenhuma;
    for (const TParamHost &par : op->parametros)
      if (par.nome == nome)
        tipo = par.lista;
    if (tipo != TTipoLista::Nenhuma) {
      if (!leitor.Lista(f, v, tipo, p))
        return false;
      ordem.append({nome, QStringLiteral("[%1]").arg(TamanhoLista(tipo, p))});
    } else {
      QString valor;
      if (!leitor.Texto(v, valor))
        return false;
      p.Define(nome, valor);
      ordem.append({nome, valor});
    }
  }
  return true;
}

bool LeResposta(const QByteArray &xml, const TOperacaoHost &op, int &resultado, TParametrosHost &p,
                QString *erro) {
  TArvore a;
  const int corpo = a.LeCorpo(xml, erro);
  if (corpo < 0)
    return false;
  const int falha = a.Filho(corpo, QStringLiteral("Fault"));
  if (falha >= 0)
    return Falha(erro, QStringLiteral("falha SOAP: ") + TextoFalha(a, falha));
  const int resp = a.Filho(corpo, op.nome + QStringLiteral("Response"));
  if (resp < 0)
    return Falha(erro, QStringLiteral("resposta de outra operação"));

  // The result is the element rpc:result names, or "return".
  QString nomeResultado = QStringLiteral("return");
  for (int f : a.nos[resp].filhos)
    if (a.nos[f].ns == kNsRpc && a.nos[f].nome == QLatin1String("result"))
      nomeResultado = a.nos[f].texto.trimmed().section(QLatin1Char(':'), -1);
  const int ret = a.Filho(resp, nomeResultado);
  if (ret < 0)
    return Falha(erro, QStringLiteral("resposta sem resultado"));
  const int vret = a.Resolve(ret, erro);
  if (vret < 0)
    return false;
  bool ok = false;
  const int valor = a.nos[vret].texto.trimmed().toInt(&ok);
  if (!ok)
    return Falha(erro, QStringLiteral("resultado não numérico"));

  TParametrosHost q = p;
  TLeitor leitor(a, erro);
  for (const TParamHost &par : op.parametros) {
    if (par.direcao != TDirecaoParam::EntradaSaida)
      continue;
    const int f = a.Filho(resp, par.nome);
    if (f < 0)
      continue;
    const int v = a.Resolve(f, erro);
    if (v < 0)
      return false;
    if (par.lista != TTipoLista::Nenhuma) {
      if (!leitor.Lista(f, v, par.lista, q))
        return false;
    } else {
      QString valor;
      if (!a.nos[v].nulo && !leitor.Texto(v, valor))
        return false;
      q.Define(par.nome, valor);
    }
  }
  p = q;
  resultado = valor;
  return true;
}

} // namespace SoapPagvia
