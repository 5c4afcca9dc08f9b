/*
 * Builds the form row for one end of a route and fills in what a saved row may not leave empty.
 * The caller describes an end with a CamposLugar, so the same code serves a screen with one end or
 * two. CompletaLugarServico works on the dataset alone and needs no controls.
 */
#include "tariffs/UServicoCidadeComum.h"

#include "FuncaoGlobal/UCamposObrigatorios.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"
#include "tariffs/UCadListaOpcaoServico.h"

LinhaCampos LinhaCidadeServico(QWidget* tela, korv::ui::DataSource* ds, const CamposLugar& campos)
{
    // Goes onto every control name in the row: with "2" the code field becomes DbEdt_IdCidade2,
    // which keeps two ends on one screen distinct.
    const QString sufixo = QString::fromLatin1(campos.sufixo);
    return {{.campo = QString::fromLatin1(campos.cidade), .rotulo = QStringLiteral("Cod.Cidade"),
             .tipo = TipoCampo::Leitura, .obrigatorio = true, .nome = QStringLiteral("DbEdt_IdCidade") + sufixo,
             .largura = 8, .pesquisa = QStringLiteral("TFPesqSimplesCidade")},
            {.campo = QString::fromLatin1(campos.nome), .rotulo = QStringLiteral("Nome da Cidade"),
             .tipo = TipoCampo::Leitura, .nome = QStringLiteral("DbEdt_NomeCidade") + sufixo, .colunas = 2},
            {.campo = QString::fromLatin1(campos.sigla), .rotulo = QStringLiteral("Sigla Aérea"),
             .tipo = TipoCampo::Leitura, .nome = QStringLiteral("DbEdt_SigSiglaAerea") + sufixo, .largura = 4,
             .pesquisa = QStringLiteral("TFPesqSimplesSiglaAerea")},
            {.campo = QString::fromLatin1(campos.localizacao),
             .pronto = CriaRadioOpcao(tela, ds, QStringLiteral("RG_Localizacao") + sufixo, QStringLiteral("Localização"),
                                      QString::fromLatin1(campos.localizacao),
                                      {{QStringLiteral("Capital"), QStringLiteral("C")},
                                       {QStringLiteral("Interior"), QStringLiteral("I")}})}};
}

// Writes only to fields that CampoVazio reports as empty, so values already entered stay. The
// caller lists one location field per end.
void CompletaLugarServico(korv::db::Dataset& qry, const QStringList& camposLocalizacao)
{
    if (CampoVazio(qry, QStringLiteral("KM_RODADO")))
        qry.fieldByName(QStringLiteral("KM_RODADO")).setValue(0);
    for (const QString& campo : camposLocalizacao)
        if (CampoVazio(qry, campo))
            qry.fieldByName(campo).setValue(QStringLiteral("C"));
}
