/*
 * Sets up the carrier lookup for the base search form and adds two things to it: a document check
 * when the third edit loses focus and a third return value on a double click. The check runs from
 * the event filter, which still passes the event on to the base.
 */
#include "forms/UPesqSimplesTransportadora.h"

#include <QFocusEvent>
#include <QRegularExpressionValidator>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UValidaDocumento.h"
#include "forms/UFuncoesTela.h"

TFPesqSimplesTransportadora::TFPesqSimplesTransportadora(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Transportadora",
                             .tabela = "VIEW_PESQUISATRANSPORTADORA2",
                             .rotulos = {"Sigla", "Descrição", "CNPJ"},
                             .campos = "SIGLA,NOME,CNPJ",
                             .campoChave = "SIGLA",
                             .ordem = "SIGLA,NOME,CNPJ",
                             .retornos = {"SIGLA", "NOME"},
                             .grade = {{"SIGLA", "Sigla"}, {"NOME", "Nome"}},
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                             .limpaRetornosSemCampo = true})
{
    // Edt counts from 1 in the order of rotulos, so Edt(3) is the CNPJ edit.
    AceitaSoDigitos(Edt(3));
    Edt(3)->installEventFilter(this);
}

bool TFPesqSimplesTransportadora::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edt(3) && SaiuDoControle(event))
        ExecutaAcao(this, [this] { Edt3Exit(); });
    return TFPesqSimples::eventFilter(watched, event);
}

void TFPesqSimplesTransportadora::Edt3Exit()
{
    // Blank text skips the check, so the edit may be left empty.
    const QString documento = Edt(3)->text().trimmed();
    if (!documento.isEmpty() && !ValidaCNPJCPFColeta(documento))
        MensagemSistema(this, QStringLiteral(" CNPJ/CPF inválido!"));
}

void TFPesqSimplesTransportadora::PreencheRetornos(bool duploClique)
{
    // The base goes first because it empties the third register; a CNPJ stored before this call
    // would be lost.
    TFPesqSimples::PreencheRetornos(duploClique);
    if (duploClique)
        RetornoPesquisa3 = valorAtual(QStringLiteral("CNPJ"));
}
