#pragma once
// SOAP 1.2 RPC/encoded messages of the host service, built and read from the
// operation table. Used by the link (requests out, answers in) and by the
// simulated host (requests in, answers out).
#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

#include "host/HostPagviaServ.h"

namespace SoapPagvia {

inline const QString kNsEnvelope12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
inline const QString kNsEnvelope11 = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
inline const QString kNsEncoding12 = QStringLiteral("http://www.w3.org/2003/05/soap-encoding");
inline const QString kNsEncoding11 = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
inline const QString kNsRpc = QStringLiteral("http://www.w3.org/2003/05/soap-rpc");
inline const QString kNsXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
inline const QString kNsXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
inline const QByteArray kTipoConteudo = QByteArrayLiteral("application/soap+xml; charset=utf-8");

// How an answer carries its lists.
enum class TFormaResposta {
  MultiRef,     // every object and array an independent element, enc:ref / enc:id
  MultiRefHref, // the same with href="#id" / id
  Inline,       // values in place, typed
  SemTipo,      // values in place, no xsi:type, no array attributes
};

// The request of one operation: every parameter of the table in order, typed
// as a string; in/out parameters with their current values.
QByteArray MontaRequisicao(const TOperacaoHost &op, const TParametrosHost &p);

// Reads a request (the simulated host). The parameters in wire order go to
// ordem; their values, lists included, to p. False with erro when the
// message is not a request of a known operation.
bool LeRequisicao(const QByteArray &xml, QString &operacao, QVector<QPair<QString, QString>> &ordem,
                  TParametrosHost &p, QString *erro = nullptr);

// The answer: the result and every in/out parameter of the operation.
QByteArray MontaResposta(const TOperacaoHost &op, int resultado, const TParametrosHost &p,
                         TFormaResposta forma = TFormaResposta::MultiRef);

// A SOAP fault.
QByteArray MontaFalha(const QString &codigo, const QString &texto);

// Reads an answer to op: the result and the in/out parameters present in it.
// Values are taken into p only when the whole answer was read. False with
// erro on a fault or anything unreadable, which includes a message past the
// reading bounds: elements, attributes, namespace declarations and nesting,
// and the objects and text its lists would build, shared objects counted at
// every use, in proportion to the cap and to the message itself (see
// SoapPagviaLeitura.cpp). Requests are read within the same bounds.
bool LeResposta(const QByteArray &xml, const TOperacaoHost &op, int &resultado, TParametrosHost &p,
                QString *erro = nullptr);

// The data classes with their members, for the service description: class
// name ("TRemListaDadosCartao", its array "ArrayOfListaDadosCartao") and each
// member with its schema type ("string", "int" or the name of an array type).
struct TMembroDados {
  QString nome;
  QString tipo;
};
struct TClasseDados {
  QString nome;
  QString array;
  QVector<TMembroDados> membros;
};
QVector<TClasseDados> ClassesDados();

} // namespace SoapPagvia
