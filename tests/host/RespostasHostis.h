#pragma once
// Answers a hostile host could send, small enough for any link: shared
// references that would multiply into millions of objects, a shared list
// repeated inside one object, and a chunk size that overflows. Shared by the
// tests and the benchmark.
#include <QByteArray>

#include "host/HostPagviaServ.h"
#include "host/SoapPagvia.h"

namespace RespostasHostis {

inline QByteArray Repete(const QByteArray &texto, int n) {
  QByteArray r;
  r.reserve(texto.size() * n);
  for (int i = 0; i < n; ++i)
    r += texto;
  return r;
}

// A ConsultaCartao answer in multi-reference form: the card list holds n
// references to one card, whose group list holds n references to one group,
// whose product list holds n references to one product (n^3 products).
// listas: how many times the card names its group list (each one a reference
// to the same shared list).
inline QByteArray ReferenciasCompartilhadas(int n, int tamanhoTexto = 8, int listas = 1) {
  const QByteArray ns = HostPagviaServ::kNamespace.toLatin1();
  const QByteArray texto(tamanhoTexto, 'X');
  return "<?xml version=\"1.0\"?>"
         "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\""
         " xmlns:enc=\"http://www.w3.org/2003/05/soap-encoding\" xmlns:ns1=\"" +
         ns +
         "\"><env:Body>"
         "<ns1:ConsultaCartaoResponse><return>0</return>"
         "<p_lista_dadoscartao enc:ref=\"L\"/></ns1:ConsultaCartaoResponse>"
         "<ns1:ArrayOfListaDadosCartao enc:id=\"L\">" +
         Repete("<item enc:ref=\"C\"/>", n) +
         "</ns1:ArrayOfListaDadosCartao>"
         "<ns1:TRemListaDadosCartao enc:id=\"C\"><cod_rede>" +
         texto + "</cod_rede>" + Repete("<ListaGrpProdutoFrota enc:ref=\"GL\"/>", listas) +
         "</ns1:TRemListaDadosCartao>"
         "<ns1:ArrayOfListaGrpProdutoFrota enc:id=\"GL\">" +
         Repete("<item enc:ref=\"G\"/>", n) +
         "</ns1:ArrayOfListaGrpProdutoFrota>"
         "<ns1:TRemListaGrpProdutoFrota enc:id=\"G\"><desc_combserv>" +
         texto +
         "</desc_combserv><ListaProdutoFrota enc:ref=\"PL\"/></ns1:TRemListaGrpProdutoFrota>"
         "<ns1:ArrayOfListaProdutoFrota enc:id=\"PL\">" +
         Repete("<item enc:ref=\"P\"/>", n) +
         "</ns1:ArrayOfListaProdutoFrota>"
         "<ns1:TRemListaProdutoFrota enc:id=\"P\"><cod_produto>01</cod_produto><desc_produto>" +
         texto + "</desc_produto></ns1:TRemListaProdutoFrota></env:Body></env:Envelope>";
}

// The three answers of the fault reports, as the host sent them.
// 1. 5 KB that would build a million products.
inline QByteArray MilhaoDeProdutos() {
  return ReferenciasCompartilhadas(100);
}
// 1b. Under 10 KB with 1,000-character texts: gigabytes once expanded.
inline QByteArray TextosLongos() {
  return ReferenciasCompartilhadas(100, 1000);
}
// 2. One card naming its shared group list 100 times (a list of 60 groups of
// 60 products each): each naming would read the whole list again.
inline QByteArray ListaRepetida() {
  return ReferenciasCompartilhadas(60, 8, 100);
}

// 3. A chunked answer whose second chunk size overflows a signed sum with the
// first, followed by more bytes.
inline QByteArray PedacoTransbordante() {
  return "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"
         "Transfer-Encoding: chunked\r\n\r\n"
         "1\r\n<\r\n7fffffffffffffff\r\n" +
         QByteArray(64 * 1024, 'A');
}

} // namespace RespostasHostis
