// The SOAP answer reader against any bytes. The first byte picks the
// operation, the second the form to write back in; the rest is the answer.
// An answer that reads is written again and read again: the second reading
// must give what the first gave (the same result and the same values, which
// written once more give the same bytes).
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "host/HostPagviaServ.h"
#include "host/SoapPagvia.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  if (tamanho < 2)
    return 0;
  const QVector<TOperacaoHost> &ops = HostPagviaServ::Operacoes();
  const TOperacaoHost &op = ops[dados[0] % ops.size()];
  const auto forma = static_cast<SoapPagvia::TFormaResposta>(dados[1] % 4);
  const QByteArray xml(reinterpret_cast<const char *>(dados) + 2, qsizetype(tamanho - 2));

  int resultado = 0;
  TParametrosHost p;
  if (!SoapPagvia::LeResposta(xml, op, resultado, p))
    return 0;
  const QByteArray escrito = SoapPagvia::MontaResposta(op, resultado, p, forma);
  int resultado2 = 0;
  TParametrosHost q;
  QString erro;
  if (!SoapPagvia::LeResposta(escrito, op, resultado2, q, &erro)) {
    qFatal("resposta escrita não se lê: %s", qPrintable(erro));
  }
  if (resultado2 != resultado || SoapPagvia::MontaResposta(op, resultado2, q, forma) != escrito)
    qFatal("resposta escrita e lida de novo mudou");
  return 0;
}
