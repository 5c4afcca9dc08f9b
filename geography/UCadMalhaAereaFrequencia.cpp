/*
 * Edits shipping frequencies and the weekdays linked to them. The frequency itself goes through
 * the base form, while each weekday is added or removed immediately by a stored procedure, after
 * which the list is read again. A state change of the main data source also reloads the weekdays,
 * through leDias, which ends by setting which controls are enabled. Weekday work needs a stored
 * frequency, so frequenciaGravada guards both the reading and the controls.
 */
#include "geography/UCadMalhaAereaFrequencia.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UExecutaSql.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

using korv::db::DatasetState;

namespace {
// The position in this list plus one is id_dia_semana: "Domingos" is 1 and "Sábados" is 7. The
// array in the Qry_Dias query repeats the same order, so the two must change together.
const QStringList kDias{"Domingos", "Segundas", "Terças", "Quartas", "Quintas", "Sextas", "Sábados"};
}

// montaTela creates the weekday controls and Qry_Dias, which HabilitaCampos uses, so it has to
// come before FormCreate.
TFCadMalhaAereaFrequencia::TFCadMalhaAereaFrequencia(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Tabela", .nivel3 = "Embarques", .paramRetorno1 = "@RET_ID_FREQUENCIA", .tipoMotivo = 0});
    FormCreate();
}

void TFCadMalhaAereaFrequencia::montaTela()
{
    setObjectName(QStringLiteral("FCadMalhaAereaFrequencia"));
    setWindowTitle(QStringLiteral("Cadastro de Freqüência de Embarque"));
    Qry->setSql(QStringLiteral("select id_frequencia, ds_frequencia from dbo.malha_aerea_frequencia "
                               "where id_frequencia = :id_frequencia"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_MALHA_AEREA_FREQUENCIA"));
    // The declared fields get a widget of their own, because the layout of Painel stacks them
    // above the weekday group.
    auto* dados = new QWidget(Painel);
    DeclaraCampos({{{.campo = "ID_FREQUENCIA", .rotulo = "ID", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Id", .largura = 6},
                    {.campo = "DS_FREQUENCIA", .rotulo = "Descrição", .obrigatorio = true, .nome = "DbEdt_Descricao"}}},
                  dados);

    GB_Dias = new QGroupBox(QStringLiteral("Dias da Semana Vinculados"), Painel);
    GB_Dias->setObjectName(QStringLiteral("GB_Dias"));
    CB_DiaSemana = new QComboBox(GB_Dias);
    CB_DiaSemana->setObjectName(QStringLiteral("CB_DiaSemana"));
    CB_DiaSemana->addItems(kDias);
    Btn_IncluirDia = new QPushButton(QStringLiteral("Incluir"), GB_Dias);
    Btn_IncluirDia->setObjectName(QStringLiteral("Btn_IncluirDia"));
    Btn_ExcluirDia = new QPushButton(QStringLiteral("Excluir"), GB_Dias);
    Btn_ExcluirDia->setObjectName(QStringLiteral("Btn_ExcluirDia"));
    // Arrays in PostgreSQL count from 1, so id_dia_semana indexes the names directly: 2 gives
    // 'Segundas'.
    Qry_Dias = new korv::db::Dataset(Qry->connection(),
                                     QStringLiteral("select i.id_frequencia, i.id_dia_semana, "
                                                    "(array['Domingos','Segundas','Terças','Quartas','Quintas','Sextas',"
                                                    "'Sábados'])[i.id_dia_semana] as ds_dia "
                                                    "from dbo.malha_aerea_frequencia_item i where i.id_frequencia = :id "
                                                    "order by i.id_dia_semana"),
                                     this);
    Qry_Dias->setObjectName(QStringLiteral("Qry_Dias"));
    Grid_Dias = CriaGradeLista(GB_Dias, QStringLiteral("Grid_Dias"), Qry_Dias,
                               {{.fieldName = QStringLiteral("DS_DIA"), .title = QStringLiteral("Dia da Semana")}});
    auto* linha = new QHBoxLayout;
    linha->addWidget(CB_DiaSemana);
    linha->addWidget(Btn_IncluirDia);
    linha->addWidget(Btn_ExcluirDia);
    linha->addStretch();
    auto* layoutDias = new QVBoxLayout(GB_Dias);
    layoutDias->addLayout(linha);
    layoutDias->addWidget(Grid_Dias);
    auto* layout = new QVBoxLayout(Painel);
    layout->addWidget(dados);
    layout->addWidget(GB_Dias);

    AoClicar(Btn_IncluirDia, this, [this] { Btn_IncluirDiaClick(); });
    AoClicar(Btn_ExcluirDia, this, [this] { Btn_ExcluirDiaClick(); });
    // Moving through the grid selects the same day in the combo, so Excluir acts on the row just
    // reached. A row with day 3 selects index 2, "Terças".
    connect(Qry_Dias, &korv::db::Dataset::scrolled, this, [this] {
        if (Qry_Dias->isActive() && !Qry_Dias->isEmpty())
            CB_DiaSemana->setCurrentIndex(Qry_Dias->fieldByName(QStringLiteral("ID_DIA_SEMANA")).asInteger() - 1);
    });
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { ExecutaAcao(this, [this] { leDias(); }); });
}

// A new row carries id 0 from IncluirClick, so the test for an id above 0 rejects it in addition
// to the Insert check.
bool TFCadMalhaAereaFrequencia::frequenciaGravada() const
{
    return Qry->isActive() && !Qry->isEmpty() && Qry->state() != DatasetState::Insert &&
           Qry->fieldByName(QStringLiteral("ID_FREQUENCIA")).asInteger() > 0;
}

// Qry_Dias is closed first so that it reopens with the new id. Without a stored frequency it stays
// closed, and the grid shows no days left over from the previous record.
void TFCadMalhaAereaFrequencia::leDias()
{
    Qry_Dias->close();
    if (frequenciaGravada()) {
        Qry_Dias->setParamValues({Qry->fieldByName(QStringLiteral("ID_FREQUENCIA")).asInteger()});
        Qry_Dias->open();
    }
    // Repeated here because the state of Btn_ExcluirDia depends on the rows just read.
    HabilitaCampos(Qry->state() == DatasetState::Insert || Qry->state() == DatasetState::Edit);
}

// The weekday controls ignore habilitado and follow the existence of the frequency, so days can be
// changed without putting the main record in edit. They are set after the base call, so this rule
// has the last word.
void TFCadMalhaAereaFrequencia::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    const bool existe = frequenciaGravada();
    for (QWidget* controle : {static_cast<QWidget*>(GB_Dias), static_cast<QWidget*>(CB_DiaSemana),
                              static_cast<QWidget*>(Btn_IncluirDia)})
        controle->setEnabled(existe);
    // Removing also needs at least one linked day.
    Btn_ExcluirDia->setEnabled(existe && Qry_Dias->isActive() && !Qry_Dias->isEmpty());
}

void TFCadMalhaAereaFrequencia::IncluirClick()
{
    TFCadModel::IncluirClick();
    // The id is set only if the base really started an insert; otherwise the current record would
    // be renumbered to 0.
    if (Qry->state() == DatasetState::Insert)
        Qry->fieldByName(QStringLiteral("ID_FREQUENCIA")).setAsInteger(0);
}

void TFCadMalhaAereaFrequencia::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Embarques - Freqüência");
    pesquisa.config.tabela = QStringLiteral("MALHA_AEREA_FREQUENCIA");
    pesquisa.config.colunas = QStringLiteral(" * ");
    pesquisa.config.campos = QStringLiteral("ID_FREQUENCIA,DS_FREQUENCIA");
    pesquisa.config.campoChave = QStringLiteral("ID_FREQUENCIA");
    pesquisa.config.ordem = QStringLiteral("DS_FREQUENCIA");
    pesquisa.config.retornos = {QStringLiteral("ID_FREQUENCIA")};
    pesquisa.rotulos = {QStringLiteral("Código"), QStringLiteral("Comentários")};
    const QString escolhida = AbrePesquisaConfiguravel(this, pesquisa);
    if (!escolhida.isEmpty())
        Editor().abrePorChaves({escolhida});
    Botoes();
}

// tipo is "I" to add the day and "E" to remove it. The combo index is turned back into the stored
// number, so "Domingos" at index 0 is sent as 1. The procedure writes past Qry_Dias, hence the
// reload.
void TFCadMalhaAereaFrequencia::diaDaSemana(const QString& tipo)
{
    ExecutaSql(QStringLiteral("select * from dbo.stored_iae_malha_aerea_frequencia_item(:tipo, cast(:id as smallint), "
                              "cast(:dia as smallint), null)"),
               {tipo, Qry->fieldByName(QStringLiteral("ID_FREQUENCIA")).asInteger(), CB_DiaSemana->currentIndex() + 1});
    leDias();
}

void TFCadMalhaAereaFrequencia::Btn_IncluirDiaClick()
{
    diaDaSemana(QStringLiteral("I"));
}

void TFCadMalhaAereaFrequencia::Btn_ExcluirDiaClick()
{
    diaDaSemana(QStringLiteral("E"));
}
