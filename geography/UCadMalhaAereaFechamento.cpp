/*
 * Edits closing times, each tied to a transport mode picked from a combo box. The combo is filled
 * once while the screen is built and is kept in step with CD_MODAL by hand: mostraModalidade
 * copies the field to the combo when the data source changes state, and GravarClick copies the
 * combo back to the field before the base saves. The hour is checked when its edit loses focus.
 */
#include "geography/UCadMalhaAereaFechamento.h"

#include <QComboBox>
#include <QRegularExpression>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DataSource.h"

using korv::db::DatasetState;

// montaTela must run before FormCreate: a HabilitaCampos call made from there reaches the override
// in this class, which uses CB_Modalidade.
TFCadMalhaAereaFechamento::TFCadMalhaAereaFechamento(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Tabela", .nivel3 = "Cadastro de Horarios de Fechamento", .paramRetorno1 = "@RET_ID", .tipoMotivo = 0});
    FormCreate();
}

void TFCadMalhaAereaFechamento::montaTela()
{
    setObjectName(QStringLiteral("FCadMalhaAereaFechamento"));
    setWindowTitle(QStringLiteral("Cadastro de horários de fechamento"));
    Qry->setSql(QStringLiteral("select id_fechamento, hr_fechamento, cd_modal from dbo.malha_aerea_fechamento "
                               "where id_fechamento = :id_fechamento"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_MALHA_AEREA_FECHAMENTO"));
    CB_Modalidade = new QComboBox(Painel);
    CB_Modalidade->setObjectName(QStringLiteral("CB_Modalidade"));
    // A mode with code X and description Y becomes the item "X - Y". Reading and saving both rely
    // on the code being the first character, so codes must be one character long.
    QueryPtr modos = ExecutaSql(QStringLiteral("select cd_modal || ' - ' || ds_modal as a from dbo.malha_aerea_modal order by 1"));
    for (; !modos->eof(); modos->next())
        CB_Modalidade->addItem(modos->field(0).asString());
    // Adding the first item to an empty combo selects it, so the selection is removed to make the
    // user choose a mode.
    CB_Modalidade->setCurrentIndex(-1);
    DeclaraCampos({{{.campo = "ID_FECHAMENTO", .rotulo = "Código", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Id", .largura = 6},
                    {.campo = "HR_FECHAMENTO", .rotulo = "Hora", .obrigatorio = true, .nome = "DbEdt_Hora", .largura = 6},
                    {.campo = "CD_MODAL", .rotulo = "Modalidade", .obrigatorio = true, .pronto = CB_Modalidade}}});
    Edit(QStringLiteral("HR_FECHAMENTO"))->setInputMask(QStringLiteral("90:00;_"));
    AoSair(Edit(QStringLiteral("HR_FECHAMENTO")), this, [this] { HoraExit(); });
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { mostraModalidade(); });
}

// During an insert the method returns without touching the combo, because CD_MODAL is not filled
// until GravarClick and reading it earlier would disturb the user's choice. With the query closed
// or empty outside an insert, the combo is cleared.
void TFCadMalhaAereaFechamento::mostraModalidade()
{
    if (!Qry->isActive() || Qry->isEmpty() || Qry->state() == DatasetState::Insert) {
        if (Qry->state() != DatasetState::Insert)
            CB_Modalidade->setCurrentIndex(-1);
        return;
    }
    const QString modal = Qry->fieldByName(QStringLiteral("CD_MODAL")).asString().left(1);
    for (int i = 0; i < CB_Modalidade->count(); ++i) {
        if (CB_Modalidade->itemText(i).startsWith(modal))
            CB_Modalidade->setCurrentIndex(i);
    }
}

// The combo is switched together with the fields that the base handles.
void TFCadMalhaAereaFechamento::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    CB_Modalidade->setEnabled(habilitado);
}

void TFCadMalhaAereaFechamento::HoraExit()
{
    if (!EmEdicao(*Qry))
        return;
    // Both hour digits are required: "07:30" and "23:59" pass, while "7:30", "24:00" and an
    // unfilled hour do not.
    static const QRegularExpression hora(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    if (!hora.match(Edit(QStringLiteral("HR_FECHAMENTO"))->text()).hasMatch()) {
        MensagemSistema(this, QStringLiteral("Hora inválida."), MB_ICONINFORMATION);
        Edit(QStringLiteral("HR_FECHAMENTO"))->setFocus();
    }
}

// Abort leaves the method before the base save, so nothing is stored without a mode.
void TFCadMalhaAereaFechamento::GravarClick()
{
    if (CB_Modalidade->currentIndex() < 0 || CB_Modalidade->currentText().isEmpty()) {
        MensagemSistema(this, QStringLiteral("Informe a Modalidade!"), MB_ICONINFORMATION);
        throw korv::db::Abort();
    }
    // The item "X - Y" is reduced to "X", and this has to happen before the base reads the row for
    // saving.
    Qry->fieldByName(QStringLiteral("CD_MODAL")).setAsString(CB_Modalidade->currentText().left(1));
    TFCadModel::GravarClick();
}

void TFCadMalhaAereaFechamento::ExcluirClick()
{
    TFCadModel::ExcluirClick();
    CB_Modalidade->setCurrentIndex(-1);
}

void TFCadMalhaAereaFechamento::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de horários de fechamento");
    pesquisa.config.tabela = QStringLiteral("MALHA_AEREA_FECHAMENTO");
    pesquisa.config.colunas = QStringLiteral(" * ");
    pesquisa.config.campos = QStringLiteral("HR_FECHAMENTO,CD_MODAL");
    // The lookup is keyed and sorted by hour, yet returns ID_FECHAMENTO, since the query of this
    // screen opens by id.
    pesquisa.config.campoChave = QStringLiteral("HR_FECHAMENTO");
    pesquisa.config.ordem = QStringLiteral("HR_FECHAMENTO");
    pesquisa.config.retornos = {QStringLiteral("ID_FECHAMENTO")};
    pesquisa.rotulos = {QStringLiteral("HORA"), QStringLiteral("MODALIDADE")};
    const QString escolhido = AbrePesquisaConfiguravel(this, pesquisa);
    if (!escolhido.isEmpty()) {
        Editor().abrePorChaves({escolhido});
        // Called directly so that the combo matches the newly opened row even if opening brings no
        // state change.
        mostraModalidade();
        Edit(QStringLiteral("HR_FECHAMENTO"))->setFocus();
    }
    Botoes();
}
