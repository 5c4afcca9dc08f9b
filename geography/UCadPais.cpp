#include "geography/UCadPais.h"

#include <QLabel>

#include "platform/ui/DBControls.h"

TFCadPais::TFCadPais(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadPais"));
    setWindowTitle(QStringLiteral("Cadastro de País"));
    Qry->setSql(QStringLiteral("select sigla, descricao from dbo.pais where upper(sigla) = upper(:sigla)"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_PAIS"));
    DeclaraCampos({
        {{.campo = "SIGLA", .rotulo = "Sigla", .obrigatorio = true, .nome = "DbEdt_Sigla", .largura = 4},
         {.campo = "DESCRICAO", .rotulo = "Descrição ( Não Abreviar)", .obrigatorio = true,
          .nome = "DbEdt_Descricao"}},
    });
    // Unlike the other screens on the base form, the country screen filters every key typed in
    // it (accents removed, letters in capitals).
    setKeyFilter([this](QChar& key) { FormKeyPress(key); });
    setKeyPreview(true);
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "País",
            .paramRetorno1 = "@retornasig",
            .pesquisa = "TFPesqSimplesPais",
            .retornos = {"SIGLA", "DESCRICAO", ""}});
    FormCreate();
}

void TFCadPais::IncluirClick()
{
    TFCadModel::IncluirClick();
    Edit("SIGLA")->setFocus();
}

void TFCadPais::AlterarClick()
{
    TFCadModel::AlterarClick();
    // A country's key cannot change once it is saved.
    Rotulo("SIGLA")->setEnabled(false);
    Edit("SIGLA")->setEnabled(false);
}
