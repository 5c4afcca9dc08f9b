#include "geography/UCadPais.h"

#include <QGridLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "platform/ui/Look.h"

TFCadPais::TFCadPais(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    // Unlike the other screens on the base form, the country screen filters every key typed in
    // it (accents removed, letters in capitals).
    setKeyFilter([this](QChar& key) { FormKeyPress(key); });
    setKeyPreview(true);
    SetVar(QStringLiteral("Tabela"), QStringLiteral("País"), QStringLiteral("@retornasig"), QString(), true,
           QString(), false, 1);
    FormCreate();
}

void TFCadPais::montaTela()
{
    setObjectName(QStringLiteral("FCadPais"));
    setWindowTitle(QStringLiteral("Cadastro de País"));
    Qry->setSql(QStringLiteral("select sigla, descricao from dbo.pais where upper(sigla) = upper(:sigla)"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_PAIS"));

    // The required fields are the ones in red.
    auto rotulo = [this](const QString& nome, const QString& texto) {
        auto* label = new QLabel(texto, Painel);
        label->setObjectName(nome);
        label->setStyleSheet(QStringLiteral("color: red"));
        return label;
    };
    auto edit = [this](const QString& nome, const QString& campo) {
        auto* control = new korv::ui::DBEdit(Painel);
        control->setObjectName(nome);
        control->bind(ds, campo);
        control->setUpperCase(true);
        return control;
    };
    Lbl_Sigla = rotulo(QStringLiteral("Lbl_Sigla"), QStringLiteral("Sigla"));
    DbEdt_Sigla = edit(QStringLiteral("DbEdt_Sigla"), QStringLiteral("SIGLA"));
    DbEdt_Sigla->setMaximumWidth(60);
    Lbl_Descricao = rotulo(QStringLiteral("Lbl_Descricao"), QStringLiteral("Descrição ( Não Abreviar)"));
    DbEdt_Descricao = edit(QStringLiteral("DbEdt_Descricao"), QStringLiteral("DESCRICAO"));
    Lbl_Sigla->setBuddy(DbEdt_Sigla);
    Lbl_Descricao->setBuddy(DbEdt_Descricao);

    auto* layout = new QGridLayout(Painel);
    layout->addWidget(Lbl_Sigla, 0, 0);
    layout->addWidget(DbEdt_Sigla, 1, 0);
    layout->addWidget(Lbl_Descricao, 0, 1);
    layout->addWidget(DbEdt_Descricao, 1, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);
    resize(480, 140);
}

void TFCadPais::IncluirClick()
{
    TFCadModel::IncluirClick();
    DbEdt_Sigla->setFocus();
}

void TFCadPais::AlterarClick()
{
    TFCadModel::AlterarClick();
    // A country's key cannot change once it is saved.
    Lbl_Sigla->setEnabled(false);
    DbEdt_Sigla->setEnabled(false);
}

void TFCadPais::GravarClick()
{
    Qry->updateRecord();
    if (Qry->fieldByName(QStringLiteral("SIGLA")).asString().trimmed().isEmpty() ||
        Qry->fieldByName(QStringLiteral("DESCRICAO")).asString().trimmed().isEmpty()) {
        MensagemSistema(this, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."),
                        MB_ICONWARNING);
        throw korv::db::Abort();
    }
    TFCadModel::GravarClick();
}

void TFCadPais::PesquisarClick()
{
    korv::ui::BusyCursor ampulheta;
    RetornoPesquisa1.clear();
    AbreFormularioPorNome(QStringLiteral("TFPesqSimplesPais"), true);
    if (!RetornoPesquisa1.isEmpty())
        AbreTabelaSimplesPorChave(*Qry, ds, RetornoPesquisa1);
    else
        Qry->close();
    TFCadModel::PesquisarClick();
}

void TFCadPais::SairClick()
{
    const bool aberto = Qry->isActive();
    RetornoPesquisa1 = aberto ? Qry->fieldByName(QStringLiteral("SIGLA")).asString() : QString();
    RetornoPesquisa2 = aberto ? Qry->fieldByName(QStringLiteral("DESCRICAO")).asString() : QString();
    RetornoPesquisa3.clear();
    TFCadModel::SairClick();
}
