#include "geography/UCompetenciaBase.h"

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "geography/UPesquisasPrazo.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DataSource.h"

using korv::db::DatasetState;

TFCadCompetenciaBase::TFCadCompetenciaBase(const ConfigCompetencia& config, QWidget* parent)
    : TFCadModel(parent), m_config(config)
{
    setObjectName(m_config.objeto);
    setWindowTitle(m_config.titulo);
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
    connect(dsGrade, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo && !m_movendoGrade)
            ExecutaAcao(this, [this] { mostraLinhaDaGrade(); });
    });
    if (m_config.porCliente) {
        SB_PesqCliente = CriaBotaoPesquisa(Painel, QStringLiteral("SB_PesqCliente"), QStringLiteral("Pesquisa de Cliente"));
        AoClicar(SB_PesqCliente, this, [this] { SB_PesqClienteClick(); });
    }
    if (m_config.porModal) {
        SB_PesqModal = CriaBotaoPesquisa(Painel, QStringLiteral("SB_PesqModal"), QStringLiteral("Pesquisa de Operacões Modais"));
        AoClicar(SB_PesqModal, this, [this] { SB_PesqModalClick(); });
    }
}

void TFCadCompetenciaBase::DeclaraRegra(std::vector<LinhaCampos> linhas)
{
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
    DBGridCompetencia->setEnabled(!EmEdicao(*Qry));
}

void TFCadCompetenciaBase::Preset(const QVariant& valor)
{
    m_contexto = m_config.contextoNumerico ? QVariant(valor.toInt()) : QVariant(valor.toString().trimmed().toUpper());
    abreGrade();
    if (m_config.incluiSemRegras && QryGrade->isEmpty() && Incluir->isEnabled())
        IncluirClick();
}

void TFCadCompetenciaBase::abreGrade()
{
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
    mostraLinhaDaGrade();
}

void TFCadCompetenciaBase::mostraLinhaDaGrade()
{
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
    korv::db::Param* msg = Stored->findParam(QStringLiteral("@RET_MSG"));
    const QString texto = msg ? korv::db::valueToString(msg->value).trimmed() : QString();
    if (!texto.isEmpty())
        MensagemSistema(this, texto, MB_ICONWARNING);
}

// ---- Actions --------------------------------------------------------------------------------

void TFCadCompetenciaBase::IncluirClick()
{
    TFCadModel::IncluirClick();
    if (m_contexto.isValid() && !m_contexto.toString().isEmpty())
        Qry->fieldByName(m_config.campoContexto).setValue(korv::db::Variant(m_contexto));
    Qry->fieldByName(QStringLiteral("TP_INATIVO")).setAsBoolean(false);
}

void TFCadCompetenciaBase::GravarClick()
{
    TFCadModel::GravarClick();
    // The rule saved may be of another context (a city or state picked while typing it).
    const QString contexto = CampoAtual(*Qry, m_config.campoContexto).trimmed();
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
    TFCadModel::CancelarClick();
    abreGrade();
}

// The rules of the context, read again from the database.
void TFCadCompetenciaBase::PesquisarClick()
{
    abreGrade();
}

void TFCadCompetenciaBase::SB_PesqClienteClick()
{
    if (EmEdicao(*Qry))
        EscolhePesquisaPrazo(this, PesquisaPrazo::Cliente, *Qry, QStringLiteral("COD_CNPJ_CPF"),
                             QStringLiteral("NOME_CLIENTE"));
}

void TFCadCompetenciaBase::SB_PesqModalClick()
{
    if (EmEdicao(*Qry))
        EscolhePesquisaPrazo(this, PesquisaPrazo::Modal, *Qry, QStringLiteral("ID_MODAL"), QStringLiteral("DS_MODAL"));
}
