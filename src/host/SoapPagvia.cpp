// The SOAP messages of the host service as they are written: requests (the
// link), answers and faults (the simulated host), and the data classes the
// service description names. Reading is SoapPagviaLeitura.cpp.
#include "host/SoapPagvia.h"

#include <QXmlStreamWriter>

#include <functional>

#include "host/SoapPagviaDados.h"

namespace SoapPagvia {
namespace {

using namespace Dados;

// Writes one SOAP message into the caller's byte array. The form decides whether elements carry
// xsi:type and whether arrays and their items are written in place or as separate referenced
// elements, queued in g_pendentes until Pendentes runs.
class TEscritor {
public:
  TEscritor(QByteArray &saida, TFormaResposta forma) : w(&saida), g_forma(forma) {
    // Without auto formatting, no whitespace text is added between elements.
    w.setAutoFormatting(false);
  }

  void InicioEnvelope() {
    // The declarations made before the first start element land on Envelope. The literal prefixes
    // ns1 and enc11 used in attribute values below rely on these bindings.
    w.writeStartDocument();
    w.writeNamespace(kNsEnvelope12, QStringLiteral("env"));
    w.writeNamespace(kNsEncoding12, QStringLiteral("enc"));
    // Only the href form uses the SOAP 1.1 encoding attributes, so only it declares enc11.
    if (g_forma == TFormaResposta::MultiRefHref)
      w.writeNamespace(kNsEncoding11, QStringLiteral("enc11"));
    w.writeNamespace(kNsRpc, QStringLiteral("rpc"));
    w.writeNamespace(kNsXsd, QStringLiteral("xsd"));
    w.writeNamespace(kNsXsi, QStringLiteral("xsi"));
    w.writeNamespace(HostPagviaServ::kNamespace, QStringLiteral("ns1"));
    w.writeStartElement(kNsEnvelope12, QStringLiteral("Envelope"));
    w.writeStartElement(kNsEnvelope12, QStringLiteral("Body"));
  }
  // Closes Body, then Envelope. The caller must already have closed its own call element.
  void FimEnvelope() {
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
  }

  // SemTipo drops xsi:type on texts and items, and itemType/arraySize on arrays. The href form
  // still marks its arrays with the 1.1 attributes.
  bool Tipado() const { return g_forma != TFormaResposta::SemTipo; }
  bool MultiRef() const {
    return g_forma == TFormaResposta::MultiRef || g_forma == TFormaResposta::MultiRefHref;
  }

  // Texts default to xsd:string. Integer members and the return value pass "xsd:int".
  void Texto(const QString &nome, const QString &valor, const char *tipo = "xsd:string") {
    w.writeStartElement(nome);
    if (Tipado())
      w.writeAttribute(kNsXsi, QStringLiteral("type"), QString::fromLatin1(tipo));
    Caracteres(valor);
    w.writeEndElement();
  }

  // Carriage returns go as character references: a reader folds a bare
  // CR LF into LF, and receipts keep their CR LF line ends.
  void Caracteres(const QString &valor) {
    // For example, "A\r\nB" splits into "A" and "\nB" and is written as A, &#13;, then a newline
    // and B. Empty parts are skipped, so "\r\r" writes just two references.
    const QStringList partes = valor.split(QLatin1Char('\r'));
    for (int i = 0; i < partes.size(); ++i) {
      if (i > 0)
        w.writeEntityReference(QStringLiteral("#13"));
      if (!partes[i].isEmpty())
        w.writeCharacters(partes[i]);
    }
  }

  // In the multi-reference forms, the parameter element stays empty and only points to a new id.
  // The array, captured by copy, is written later by Pendentes as an independent element.
  template <class T> void Array(const QString &nome, const QVector<T> &itens) {
    if (MultiRef()) {
      const QString id = Referencia(nome);
      g_pendentes << [this, id, itens] {
        w.writeStartElement(HostPagviaServ::kNamespace, QStringLiteral("ArrayOf") + NomeTipo<T>());
        Identifica(id);
        ConteudoArray(itens);
        w.writeEndElement();
      };
      return;
    }
    w.writeStartElement(nome);
    ConteudoArray(itens);
    w.writeEndElement();
  }

  // Independent elements of the multi-reference form, after the call element.
  void Pendentes() {
    // Items are taken from the front until the queue is empty, because running a queued writer can
    // queue more: an array queues its items, and an item queues its nested list. These are written
    // after what queued them.
    while (!g_pendentes.isEmpty())
      g_pendentes.takeFirst()();
  }

  QXmlStreamWriter w;

private:
  QString Referencia(const QString &nome) {
    // The counter belongs to this writer, so the ids id1, id2, … are unique within one message.
    const QString id = QStringLiteral("id%1").arg(++g_ultimoid);
    w.writeStartElement(nome);
    // The href form points with "#idN". The other forms use the SOAP 1.2 enc:ref attribute holding
    // the bare id.
    if (g_forma == TFormaResposta::MultiRefHref)
      w.writeAttribute(QStringLiteral("href"), QLatin1Char('#') + id);
    else
      w.writeAttribute(kNsEncoding12, QStringLiteral("ref"), id);
    w.writeEndElement();
    return id;
  }
  void Identifica(const QString &id) {
    if (g_forma == TFormaResposta::MultiRefHref)
      w.writeAttribute(QStringLiteral("id"), id);
    else
      w.writeAttribute(kNsEncoding12, QStringLiteral("id"), id);
  }

  template <class T> void ConteudoArray(const QVector<T> &itens) {
    // For example, "ns1:TRemListaDividas"; ns1 is bound to the interface namespace in
    // InicioEnvelope.
    const QString item = QStringLiteral("ns1:TRem") + NomeTipo<T>();
    if (g_forma == TFormaResposta::MultiRefHref) {
      // For example, three debts in the href form give arrayType "ns1:TRemListaDividas[3]". The
      // typed 1.2 forms give itemType and arraySize 3 instead.
      w.writeAttribute(kNsXsi, QStringLiteral("type"), QStringLiteral("enc11:Array"));
      w.writeAttribute(kNsEncoding11, QStringLiteral("arrayType"),
                       item + QStringLiteral("[%1]").arg(itens.size()));
    } else if (Tipado()) {
      w.writeAttribute(kNsEncoding12, QStringLiteral("itemType"), item);
      w.writeAttribute(kNsEncoding12, QStringLiteral("arraySize"), QString::number(itens.size()));
    }
    for (const T &o : itens) {
      if (MultiRef()) {
        const QString id = Referencia(QStringLiteral("item"));
        // Each item becomes its own element with an id, written later from a copy of the item.
        g_pendentes << [this, id, o, item] {
          w.writeStartElement(HostPagviaServ::kNamespace, QStringLiteral("TRem") + NomeTipo<T>());
          Identifica(id);
          w.writeAttribute(kNsXsi, QStringLiteral("type"), item);
          Membros(o);
          w.writeEndElement();
        };
      } else {
        w.writeStartElement(QStringLiteral("item"));
        if (Tipado())
          w.writeAttribute(kNsXsi, QStringLiteral("type"), item);
        Membros(o);
        w.writeEndElement();
      }
    }
  }

  template <class T> void Membros(const T &o) {
    // Each field has either a text member pointer or an int member pointer. An int is written in
    // decimal, typed xsd:int.
    for (const TCampo<T> &c : Campos<T>()) {
      if (c.texto)
        Texto(QString::fromLatin1(c.nome), o.*c.texto);
      else
        Texto(QString::fromLatin1(c.nome), QString::number(o.*c.inteiro), "xsd:int");
    }
    // The nested list follows the plain members and goes through Array, so it takes the same form
    // (inline or referenced) as the outer list.
    if constexpr (std::is_same_v<T, TRemListaDadosCartao>)
      Array(QStringLiteral("ListaGrpProdutoFrota"), o.ListaGrpProdutoFrota);
    else if constexpr (std::is_same_v<T, TRemListaGrpProdutoFrota>)
      Array(QStringLiteral("ListaProdutoFrota"), o.ListaProdutoFrota);
    else if constexpr (std::is_same_v<T, TRemListaOperRecargacel>)
      Array(QStringLiteral("ListaProdOperCelular"), o.ListaProdOperCelular);
  }

  TFormaResposta g_forma;
  int g_ultimoid = 0;
  QVector<std::function<void()>> g_pendentes;
};

// A plain parameter missing from valores is written as empty text, because Valor returns an empty
// QString. A list parameter writes the whole array of its type.
void EscreveParametro(TEscritor &e, const TParamHost &par, const TParametrosHost &p) {
  switch (par.lista) {
  case TTipoLista::Nenhuma:
    e.Texto(par.nome, p.Valor(par.nome));
    break;
  case TTipoLista::DadosCartao:
    e.Array(par.nome, p.p_lista_dadoscartao);
    break;
  case TTipoLista::DadosCpf:
    e.Array(par.nome, p.p_lista_dadoscpf);
    break;
  case TTipoLista::PlanoCompra:
    e.Array(par.nome, p.p_lista_planocompra);
    break;
  case TTipoLista::Dividas:
    e.Array(par.nome, p.p_lista_dividas);
    break;
  case TTipoLista::OperRecargacel:
    e.Array(par.nome, p.p_lista_operrecargacel);
    break;
  }
}

// Describes one data class for the service description: each field as string or int, then, when
// ListaAninhada names one, the nested list typed as its ArrayOf type.
template <class T> TClasseDados Classe() {
  const QString aninhado = ListaAninhada<T>();
  TClasseDados c{
      QStringLiteral("TRem") + NomeTipo<T>(), QStringLiteral("ArrayOf") + NomeTipo<T>(), {}};
  for (const TCampo<T> &m : Campos<T>())
    c.membros << TMembroDados{QString::fromLatin1(m.nome),
                              m.texto ? QStringLiteral("string") : QStringLiteral("int")};
  if (!aninhado.isEmpty())
    c.membros << TMembroDados{aninhado, QStringLiteral("ArrayOf") + aninhado};
  return c;
}

} // namespace

// These are nine classes, including TRemListaAntecipacao, which no operation returns.
QVector<TClasseDados> ClassesDados() {
  return {Classe<TRemListaDadosCartao>(),    Classe<TRemListaGrpProdutoFrota>(),
          Classe<TRemListaProdutoFrota>(),   Classe<TRemListaDadosCpf>(),
          Classe<TRemListaPlanoCompra>(),    Classe<TRemListaDividas>(),
          Classe<TRemListaOperRecargacel>(), Classe<TRemListaProdOperCelular>(),
          Classe<TRemListaAntecipacao>()};
}

QByteArray MontaRequisicao(const TOperacaoHost &op, const TParametrosHost &p) {
  QByteArray saida;
  // Requests always use the typed inline form, with no queued elements, so Pendentes is not needed
  // here.
  TEscritor e(saida, TFormaResposta::Inline);
  e.InicioEnvelope();
  e.w.writeStartElement(HostPagviaServ::kNamespace, op.nome);
  // The call element declares SOAP 1.2 encoding. Every parameter of the table follows, inputs and
  // in/out alike.
  e.w.writeAttribute(kNsEnvelope12, QStringLiteral("encodingStyle"), kNsEncoding12);
  for (const TParamHost &par : op.parametros)
    EscreveParametro(e, par, p);
  e.w.writeEndElement();
  e.FimEnvelope();
  return saida;
}

QByteArray MontaResposta(const TOperacaoHost &op, int resultado, const TParametrosHost &p,
                         TFormaResposta forma) {
  QByteArray saida;
  TEscritor e(saida, forma);
  e.InicioEnvelope();
  // The answer element is the operation name plus "Response", for example "VendaDebitoResponse".
  e.w.writeStartElement(HostPagviaServ::kNamespace, op.nome + QStringLiteral("Response"));
  e.w.writeAttribute(kNsEnvelope12, QStringLiteral("encodingStyle"), kNsEncoding12);
  // Only the MultiRef and Inline forms name the result element through rpc:result.
  if (forma == TFormaResposta::MultiRef || forma == TFormaResposta::Inline)
    e.w.writeTextElement(kNsRpc, QStringLiteral("result"), QStringLiteral("return"));
  // The return value comes first, then the in/out parameters in table order. Inputs are never
  // echoed back.
  e.Texto(QStringLiteral("return"), QString::number(resultado), "xsd:int");
  for (const TParamHost &par : op.parametros)
    if (par.direcao == TDirecaoParam::EntradaSaida)
      EscreveParametro(e, par, p);
  e.w.writeEndElement();
  // Queued elements are written after the response element closes, so they sit beside it inside
  // Body.
  e.Pendentes();
  e.FimEnvelope();
  return saida;
}

// The fault keeps the SOAP 1.2 Code/Value and Reason/Text layout. The reason goes through
// Caracteres, so its carriage returns survive as character references.
QByteArray MontaFalha(const QString &codigo, const QString &texto) {
  QByteArray saida;
  TEscritor e(saida, TFormaResposta::Inline);
  e.InicioEnvelope();
  e.w.writeStartElement(kNsEnvelope12, QStringLiteral("Fault"));
  e.w.writeStartElement(kNsEnvelope12, QStringLiteral("Code"));
  e.w.writeTextElement(kNsEnvelope12, QStringLiteral("Value"), codigo);
  e.w.writeEndElement();
  e.w.writeStartElement(kNsEnvelope12, QStringLiteral("Reason"));
  e.w.writeStartElement(kNsEnvelope12, QStringLiteral("Text"));
  e.w.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("pt-BR"));
  e.Caracteres(texto);
  e.w.writeEndElement();
  e.w.writeEndElement();
  e.w.writeEndElement();
  e.FimEnvelope();
  return saida;
}

} // namespace SoapPagvia
