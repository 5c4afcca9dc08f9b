/*
 * Adds and removes the configured values of a single reason, whose type and number are fixed when
 * the form is created. Qry holds all the rows of that reason and the grid shows them through ds.
 * Saving and deleting both go through executa, which hands the record and an action letter to the
 * stored procedure. Save, delete and cancel then end in reabre, so the screen again shows what the
 * database holds.
 */
#include "forms/UCadMotivoCampo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UParametrosStored.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/DBGrid.h"

TFCadMotivoCampo::TFCadMotivoCampo(int tipoMotivo, int seq, QWidget* parent)
    : TFCadModel(parent), m_tipoMotivo(tipoMotivo), m_seq(seq)
{
    // m_tipoMotivo and m_seq are already set at this point, as montaTela needs them to look up the
    // description and the applicable fields.
    montaTela();
    SetVar({.nivel2 = "Tabela", .nivel3 = "Motivos", .paramRetorno1 = {}, .chaveSimples = false, .tipoMotivo = 0});
    FormCreate();
    Alterar->setVisible(false);
    Pesquisar->setVisible(false);
    reabre();
}

void TFCadMotivoCampo::montaTela()
{
    setObjectName(QStringLiteral("FCadMotivoCampo"));
    setWindowTitle(QStringLiteral("Configurações de Motivos"));
    Qry->setSql(QStringLiteral("select tp_motivo, seq, campo, vl_campo from dbo.motivos_campos "
                               "where tp_motivo = :tp_motivo and seq = :seq order by campo"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_MOTIVOS_CAMPOS"));

    Edt_Motivo = new QLineEdit(Painel);
    Edt_Motivo->setObjectName(QStringLiteral("Edt_Motivo"));
    Edt_Motivo->setReadOnly(true);
    Edt_Motivo->setText(ConsultaValor(QStringLiteral("select ds_motivo from dbo.motivos where tp_motivo = :t and seq = :s"),
                                      {m_tipoMotivo, m_seq})
                            .toString());
    CB_Campos = new QComboBox(Painel);
    CB_Campos->setObjectName(QStringLiteral("CB_Campos"));
    // GravarClick takes the field's name back out of this text, from before the first hyphen. The
    // " - " must stay, and the name itself can't contain a hyphen.
    QueryPtr campos = ExecutaSql(QStringLiteral("select campo || ' - ' || comentario from dbo.stored_define_motivos_campos(:tipo)"),
                                 {m_tipoMotivo});
    for (; !campos->eof(); campos->next())
        CB_Campos->addItem(campos->field(0).asString());
    CB_Campos->setCurrentIndex(-1);

    TCamposTela* declarados = DeclaraCampos({
        {{.campo = "DS_MOTIVO", .rotulo = "Motivo", .pronto = Edt_Motivo}},
        {{.campo = "CAMPO", .rotulo = "Campos aplicáveis", .pronto = CB_Campos}},
        {{.campo = "VL_CAMPO", .rotulo = "Valor", .tipo = TipoCampo::Misto, .nome = "DbEdt_Valor"}},
    });
    // The grid has no list query of its own: it moves through the form's records, so the selected
    // row is the one ExcluirClick removes.
    Grade_Campos = CriaGradeLista(Painel, QStringLiteral("Grade_Campos"), ds,
                                  {{.fieldName = QStringLiteral("CAMPO"), .title = QStringLiteral("Campo"), .width = 120},
                                   {.fieldName = QStringLiteral("VL_CAMPO"), .title = QStringLiteral("Valor"), .width = 360}});
    declarados->grade()->addWidget(Grade_Campos, declarados->grade()->rowCount(), 0, 1, -1);
}

void TFCadMotivoCampo::reabre()
{
    // Only the two parts of the reason's key are given, as text and in the order of the query's
    // parameters, so one opening brings all its configured fields.
    Editor().abrePorChaves({QString::number(m_tipoMotivo), QString::number(m_seq)});
    HabilitaControles(this, false);
    Botoes();
}

void TFCadMotivoCampo::IncluirClick()
{
    TFCadModel::IncluirClick();
    // The combo is not bound to the record and would still show the field of the previous
    // insertion.
    CB_Campos->setCurrentIndex(-1);
}

void TFCadMotivoCampo::executa(const QString& acao)
{
    // Comes first because the parameters are filled from Qry, which has to be up to date by then.
    Qry->updateRecord();
    PreencheParametrosStored(*Stored, *Qry, acao);
    Stored->execute();
    // The procedure may have no @ret_msg parameter, which counts as no message. A message is shown
    // as a warning only: the caller goes on and reads the rows again.
    korv::db::Param* retorno = Stored->findParam(QStringLiteral("@ret_msg"));
    const QString aviso = retorno ? retorno->value.toString() : QString();
    if (!aviso.isEmpty())
        MensagemSistema(this, aviso, MB_ICONWARNING);
}

void TFCadMotivoCampo::GravarClick()
{
    if (Acao() == QLatin1String("I")) {
        const QString item = CB_Campos->currentText();
        // With nothing chosen the text is empty and has no hyphen. Abort then stops the save
        // before any field is set or the procedure is called.
        if (!item.contains(QLatin1Char('-'))) {
            MensagemSistema(this, QStringLiteral("Selecione um campo!"), MB_ICONERROR);
            throw korv::db::Abort();
        }
        // An item "ABC - Texto" gives the field name "ABC".
        Qry->fieldByName(QStringLiteral("CAMPO")).setValue(item.section(QLatin1Char('-'), 0, 0).trimmed());
        // The new row gets its reason from the form, not from the screen, so it can't end up under
        // another one.
        Qry->fieldByName(QStringLiteral("TP_MOTIVO")).setValue(m_tipoMotivo);
        Qry->fieldByName(QStringLiteral("SEQ")).setValue(m_seq);
    }
    executa(Acao());
    // The action is cleared only after executa returns; if the procedure throws, the action stays
    // set and the rows are not read again.
    Editor().limpaAcao();
    reabre();
}

void TFCadMotivoCampo::ExcluirClick()
{
    if (Qry->isEmpty() || !ConfirmaExclusao(this))
        return;
    // The letter is given outright, since Acao() tells of an edit in progress and a deletion here
    // works on the selected row.
    executa(QStringLiteral("E"));
    reabre();
}

void TFCadMotivoCampo::CancelarClick()
{
    TFCadModel::CancelarClick();
    reabre();
}
