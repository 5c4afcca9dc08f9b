/*
 * Keeps a list of rules and one detail record in step, for the rules that share a context value.
 * Preset stores that value and abreGrade reads its rules into QryGrade; the current row then
 * passes through mostraLinhaDaGrade, which opens Qry by the row's SEQ and emits regraMostrada.
 * Saving, deleting and cancelling end in abreGrade, so the detail follows a freshly read list. Two
 * guards hold this together: m_movendoGrade mutes the grid's events while the code itself moves
 * the row, and a rule being edited is not replaced by the grid's row.
 */
#include "geography/UCompetenciaBase.h"

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UPesqComplexa.h"
#include "geography/UPesquisasPrazo.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Look.h"

using korv::db::DatasetState;

TFCadCompetenciaBase::TFCadCompetenciaBase(const ConfigCompetencia& config, QWidget* parent)
    : TFCadModel(parent), m_config(config)
{
    setObjectName(m_config.objeto);
    setWindowTitle(m_config.titulo);
    // The configuration switches each join on together with its column. With porCliente alone the
    // text reads "select r.*, c.nome as nome_cliente from ... left join dbo.cliente c ... where
    // r.seq = :seq". The left joins keep a rule whose client or modal is empty or unknown.
    Qry->setSql(QStringLiteral("select r.*%1%2 from dbo.%3 r %4%5 where r.seq = :seq")
                    .arg(m_config.porCliente ? QStringLiteral(", c.nome as nome_cliente") : QString(),
                         m_config.porModal ? QStringLiteral(", m.ds_modal") : QString(), m_config.tabela,
                         m_config.porCliente ? QStringLiteral("left join dbo.cliente c on c.codigo_cnpj_cpf = r.cod_cnpj_cpf ")
                                             : QString(),
                         m_config.porModal ? QStringLiteral("left join dbo.operacao_modal m on m.id_modal = r.id_modal ")
                                           : QString()));
    Stored->setProcedureName(m_config.procedimento);
    QryGrade = new korv::db::Dataset(Qry->connection(), m_config.sqlGrade, this);
    QryGrade->setObjectName(QStringLiteral("QryGrade"));
    auto* dsGrade = new korv::ui::DataSource(QryGrade, this);
    DBGridCompetencia = CriaGradeLista(Painel, QStringLiteral("DBGridCompetencia"), dsGrade, m_config.colunas);
    // Only a notice without a field reloads the detail. Without the flag, each row that
    // posicionaGrade passes would run the detail query.
    connect(dsGrade, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo && !m_movendoGrade)
            ExecutaAcao(this, [this] { mostraLinhaDaGrade(); });
    });
    // With the flag off the picker pointer stays null, so code using it must test it first; the
    // same holds for SB_PesqModal.
    if (m_config.porCliente) {
        SB_PesqCliente = CriaBotaoPesquisa(Painel, QStringLiteral("SB_PesqCliente"), QStringLiteral("Pesquisa de Cliente"));
        AoClicar(SB_PesqCliente, this, [this] { SB_PesqClienteClick(); });
    }
    if (m_config.porModal) {
        SB_PesqModal = CriaBotaoPesquisa(Painel, QStringLiteral("SB_PesqModal"), QStringLiteral("Pesquisa de Operações Modais"));
        AoClicar(SB_PesqModal, this, [this] { SB_PesqModalClick(); });
    }
}

void TFCadCompetenciaBase::DeclaraRegra(std::vector<LinhaCampos> linhas)
{
    // The grid built by the constructor goes in through `pronto` as the first row, and the
    // read-only audit columns close the form, so a descendant passes just its own rows.
    linhas.insert(linhas.begin(), {{.campo = "GRADE", .rotulo = "", .colunas = 4, .pronto = DBGridCompetencia}});
    linhas.push_back({{.campo = "DT_HORA", .rotulo = "Dt.Inclusão", .tipo = TipoCampo::Leitura},
                      {.campo = "USUARIO", .rotulo = "Resp.Inclusão", .tipo = TipoCampo::Leitura},
                      {.campo = "DT_ALTERACAO", .rotulo = "Dt.Alteração", .tipo = TipoCampo::Leitura},
                      {.campo = "USUA_ALTERACAO", .rotulo = "Resp.Alteração", .tipo = TipoCampo::Leitura}});
    DeclaraCampos(std::move(linhas));
    SetVar({.nivel2 = "Tabela", .nivel3 = QStringLiteral("Sigla Aérea"), .paramRetorno1 = "@RET_SEQ", .tipoMotivo = 0});
    FormCreate();
}

void TFCadCompetenciaBase::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // The lock follows the state of Qry and not `habilitado`: disabled fields still leave the grid
    // free for browsing.
    DBGridCompetencia->setEnabled(!EmEdicao(*Qry));
}

void TFCadCompetenciaBase::Preset(const QVariant& valor)
{
    // Text is normalised, so " gru " becomes "GRU"; a numeric context that cannot be read as a
    // number becomes 0. Either way m_contexto is valid from here on, and abreGrade will open the
    // list.
    m_contexto = m_config.contextoNumerico ? QVariant(valor.toInt()) : QVariant(valor.toString().trimmed().toUpper());
    abreGrade();
    if (m_config.incluiSemRegras && QryGrade->isEmpty() && Incluir->isEnabled())
        IncluirClick();
}

void TFCadCompetenciaBase::abreGrade()
{
    // The SEQ must be taken before the list is reread. If that rule is gone, locate finds nothing
    // and the row current after the open is shown instead.
    const QString mostrada = EmEdicao(*Qry) ? QString() : CampoAtual(*Qry, QStringLiteral("SEQ"));
    m_movendoGrade = true;
    QryGrade->close();
    if (m_contexto.isValid()) {
        QryGrade->setParamValues({m_contexto});
        QryGrade->open();
        if (!mostrada.isEmpty())
            QryGrade->locate(QStringLiteral("SEQ"), mostrada.toInt());
    }
    m_movendoGrade = false;
    // Events were muted above, so the row is shown here once, after the final position is known.
    // With no context the list is closed and this empties the detail.
    mostraLinhaDaGrade();
}

void TFCadCompetenciaBase::mostraLinhaDaGrade()
{
    // Opening another record now would drop what the clerk has typed.
    if (EmEdicao(*Qry))
        return;
    const QString seq = QryGrade->isActive() && !QryGrade->isEmpty() ? CampoAtual(*QryGrade, QStringLiteral("SEQ"))
                                                                       : QString();
    Editor().abrePorChaves(seq.isEmpty() ? QStringList{} : QStringList{seq});
    Botoes();
    emit regraMostrada();
}

void TFCadCompetenciaBase::mostraRetMsg()
{
    // A procedure that lacks the parameter, or returns only blanks in it, shows no message.
    korv::db::Param* msg = Stored->findParam(QStringLiteral("@RET_MSG"));
    const QString texto = msg ? korv::db::valueToString(msg->value).trimmed() : QString();
    if (!texto.isEmpty())
        MensagemSistema(this, texto, MB_ICONWARNING);
}

// ---- Actions --------------------------------------------------------------------------------

void TFCadCompetenciaBase::IncluirClick()
{
    TFCadModel::IncluirClick();
    // The base call comes first because it starts the new record these values are written to. An
    // empty context is left for the clerk to fill.
    if (m_contexto.isValid() && !m_contexto.toString().isEmpty())
        Qry->fieldByName(m_config.campoContexto).setValue(korv::db::Variant(m_contexto));
    Qry->fieldByName(QStringLiteral("TP_INATIVO")).setAsBoolean(false);
}

void TFCadCompetenciaBase::GravarClick()
{
    TFCadModel::GravarClick();
    // The rule saved may be of another context (a city or state picked while typing it).
    const QString contexto = CampoAtual(*Qry, m_config.campoContexto).trimmed();
    // A list opened for city 10 whose rule was saved with city 25 now shows the rules of city 25,
    // and abreGrade finds the saved rule there by its SEQ. An empty column keeps the former
    // context.
    if (!contexto.isEmpty())
        m_contexto = m_config.contextoNumerico ? QVariant(contexto.toInt()) : QVariant(contexto);
    abreGrade();
}

void TFCadCompetenciaBase::ExcluirClick()
{
    if (!ExcluiComPergunta(m_config.perguntaExclusao))
        return;
    mostraRetMsg();
    abreGrade();
}

void TFCadCompetenciaBase::CancelarClick()
{
    // The base form must end the edit first, since mostraLinhaDaGrade does nothing while Qry is
    // being edited.
    TFCadModel::CancelarClick();
    abreGrade();
}

void TFCadCompetenciaBase::PesquisarClick()
{
    if (!m_config.pesquisa || EmEdicao(*Qry))
        return;
    const PesquisaCompetencia& descritor = *m_config.pesquisa;
    // The registers are shared with other lookups; clearing them makes a cancelled dialog read as
    // empty instead of returning an earlier choice.
    LimpaRetornoPesquisa(1, 7);
    TFPesqComplexa* dialogo = nullptr;
    {
        korv::ui::BusyCursor ampulheta;
        dialogo = TFPesqComplexa::CriaPesqComplexa(this, descritor.pesquisa.config);
        const QStringList& rotulos = descritor.pesquisa.rotulos;
        dialogo->DefineEditsVisiveis(rotulos);
        // Edits count from 1 and labels from 0: an empty second label, rotulos.at(1), hides edit 2
        // and its caption.
        for (int n = 1; n <= rotulos.size(); ++n) {
            if (rotulos.at(n - 1).isEmpty()) {
                dialogo->Edt(n)->hide();
                dialogo->RotuloEdit(n)->hide();
            }
        }
        dialogo->MostraFiltro1(!descritor.pesquisa.ocultaFiltro1);
        dialogo->findChild<QLabel*>(QStringLiteral("lblFiltro1"))->setText(descritor.rotuloFiltro);
        const QString valor = m_contexto.isValid() ? m_contexto.toString() : QString();
        // Every extra filter named holds the context: a second one on the same column keeps the
        // match exact when "Contém" turns the first into a search inside the text.
        for (std::size_t i = 0; i < dialogo->CampoFiltro.size(); ++i) {
            // Each filter owns two neighbouring edits, so filters 0, 1 and 2 write to edits 0, 2
            // and 4.
            if (!dialogo->CampoFiltro[i].isEmpty())
                dialogo->FiltroEdits[2 * i]->setText(valor);
        }
        if (!descritor.sqlDescricaoFiltro.isEmpty() && !valor.isEmpty())
            dialogo->edtFiltro11()->setText(
                korv::db::valueToString(ConsultaValor(descritor.sqlDescricaoFiltro, {m_contexto})).trimmed());
        // Without these buttons the clerk cannot change or clear the context through them.
        dialogo->SB_PesqFiltro1->hide();
        dialogo->SB_LimpaFiltro1->hide();
    }
    MostraFormulario(dialogo, true);
    QStringList valores;
    for (int n = 1; n <= descritor.camposRegra.size(); ++n)
        valores << RetornoPesquisa(n).trimmed();
    // The first register alone tells a choice from a cancel, so the first of camposRegra must be a
    // column that is filled in every rule.
    const bool escolhida = !valores.value(0).isEmpty();
    if (escolhida) {
        // A chosen rule that is not in the grid empties the detail only when esvaziaAoCancelar is
        // set; otherwise the rule shown stays. On a match posicionaGrade has already emitted
        // regraMostrada, so its slots must bear a second call.
        if (!posicionaGrade(descritor.camposRegra, valores) && descritor.esvaziaAoCancelar)
            Editor().abrePorChaves({});
    } else if (descritor.esvaziaAoCancelar) {
        Editor().abrePorChaves({});
    }
    Botoes();
    emit regraMostrada();
}

bool TFCadCompetenciaBase::posicionaGrade(const QStringList& campos, const QStringList& valores)
{
    if (!QryGrade->isActive() || QryGrade->isEmpty())
        return false;
    // Every column must match exactly, case included; blanks at the ends are trimmed on both
    // sides.
    auto confere = [&] {
        for (int i = 0; i < campos.size(); ++i) {
            if (QryGrade->fieldByName(campos.at(i)).asString().trimmed() != valores.value(i))
                return false;
        }
        return true;
    };
    m_movendoGrade = true;
    bool achou = false;
    // next() is skipped on a match, which leaves the cursor on the rule found.
    for (QryGrade->first(); !QryGrade->eof() && !achou; ) {
        achou = confere();
        if (!achou)
            QryGrade->next();
    }
    m_movendoGrade = false;
    if (achou)
        mostraLinhaDaGrade();
    return achou;
}

void TFCadCompetenciaBase::SB_PesqClienteClick()
{
    // The choice is written into the record's fields, so the picker acts only during an edit.
    if (EmEdicao(*Qry))
        EscolhePesquisaPrazo(this, PesquisaPrazo::Cliente, *Qry, QStringLiteral("COD_CNPJ_CPF"),
                             QStringLiteral("NOME_CLIENTE"));
}

void TFCadCompetenciaBase::SB_PesqModalClick()
{
    if (EmEdicao(*Qry))
        EscolhePesquisaPrazo(this, PesquisaPrazo::Modal, *Qry, QStringLiteral("ID_MODAL"), QStringLiteral("DS_MODAL"));
}
