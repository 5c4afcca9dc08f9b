/*
 * Checks the received invoices (NFs) of one pick-up order: it loads the order and its lists, finds
 * an NF from a typed number or scanned key, and saves what the clerk confirmed. CarregaColeta must
 * succeed first, because its keys and dataset parameters serve the saves and reloads that follow.
 * QryNFs is the shared state: its current row feeds the entry fields, and its "seleciona" column
 * picks the rows of a group save. GravaUnica and GravaReplicada both build rows for Grava, which
 * sends them in one statement, and then reload the lists. Free functions decide the field order,
 * the Enter key and the parsing of typed text.
 */
#include "pickups/modelo/UConferenciaNotaFiscal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "dispatch/UFuncoesND.h"
#include "platform/db/Field.h"

#include <QSet>

using korv::db::Currency;
using korv::db::Dataset;

bool MarcadoresConferencia::marcado(CampoConferencia campo) const
{
    switch (campo) {
    case CampoConferencia::Numero: return numero;
    case CampoConferencia::Volumes: return volumes;
    case CampoConferencia::Conteudo: return conteudo;
    case CampoConferencia::FatorCub: return fatorCub;
    case CampoConferencia::Diversos: return diversos;
    case CampoConferencia::Servico: return servico;
    case CampoConferencia::Chave: return chave;
    }
    return false;
}

// Walks a fixed ring of fields that starts after the one being left and returns the first marked
// one. Leaving Volumes with just Numero and Chave marked skips Conteudo, FatorCub and Diversos and
// gives Chave. Servico is offered only when leaving Diversos or Servico, as the last choice.
std::optional<CampoConferencia> ProximoCampoConferencia(CampoConferencia saindo, const MarcadoresConferencia& m)
{
    using C = CampoConferencia;
    QList<C> ordem;
    switch (saindo) {
    case C::Numero: ordem = {C::Volumes, C::Conteudo, C::FatorCub, C::Diversos, C::Chave}; break;
    case C::Volumes: ordem = {C::Conteudo, C::FatorCub, C::Diversos, C::Chave, C::Numero}; break;
    // Conteudo closes its own list, so when it is the sole marked field the focus stays on it
    // instead of taking the fallback below.
    case C::Conteudo: ordem = {C::FatorCub, C::Diversos, C::Chave, C::Numero, C::Volumes, C::Conteudo}; break;
    case C::FatorCub: ordem = {C::Diversos, C::Chave, C::Numero, C::Volumes, C::Conteudo}; break;
    case C::Diversos:
    case C::Servico: ordem = {C::Chave, C::Numero, C::Volumes, C::Conteudo, C::FatorCub, C::Diversos, C::Servico}; break;
    case C::Chave: ordem = {C::Numero, C::Volumes, C::Conteudo, C::FatorCub, C::Diversos}; break;
    }
    for (C campo : ordem)
        if (m.marcado(campo))
            return campo;
    // With nothing marked, leaving Conteudo still leads to FatorCub; leaving another field gives
    // nullopt, and the caller has no next field.
    if (saindo == C::Conteudo)
        return C::FatorCub;
    return std::nullopt;
}

// Enter saves on the last marked field in the order Volumes, Conteudo, FatorCub, Diversos, Chave.
// With Volumes and FatorCub marked, Enter on Volumes gives false because FatorCub is still ahead,
// and Enter on FatorCub gives true. The number field does not save here: EntradaNF handles its
// input.
bool EnterGravaConferencia(CampoConferencia campo, const MarcadoresConferencia& m)
{
    using C = CampoConferencia;
    switch (campo) {
    case C::Volumes: return m.volumes && !m.conteudo && !m.fatorCub && !m.diversos && !m.chave;
    case C::Conteudo: return m.conteudo && !m.fatorCub && !m.diversos && !m.chave;
    case C::FatorCub: return m.fatorCub && !m.diversos && !m.chave;
    case C::Diversos:
    case C::Servico: return m.diversos && !m.chave;
    case C::Chave: return m.chave;
    case C::Numero: return false;
    }
    return false;
}

// Exactly 44 characters are taken as an NF-e access key; other text is returned trimmed as the
// number itself. The flag pointer may be null when the caller does not need to know which case
// applied.
QString NumeroNFDaEntrada(const QString& texto, bool* eChave)
{
    const bool chave = texto.size() == 44;
    if (eChave)
        *eChave = chave;
    if (!chave)
        return texto.trimmed();
    // The nine digits from offset 25 of the access key are the invoice number, padded with zeros.
    // They are stripped to match the number as the list holds it, and at least one digit stays:
    // "000001234" becomes "1234" and "000000000" becomes "0".
    QString numero = texto.mid(25, 9);
    while (numero.size() > 1 && numero.startsWith(QLatin1Char('0')))
        numero.remove(0, 1);
    return numero;
}

QString TextoLocalEntrega(const LocalEntregaNF& l)
{
    // The place's name alone decides whether a place counts as informed; an address without a name
    // still gives the "não informado" text.
    if (l.nome.trimmed().isEmpty())
        return QStringLiteral("Local para entrega não informado");
    return QStringLiteral("Local para entrega: ") + l.logradouro + QLatin1Char(' ') + l.endereco + QLatin1Char(' ') +
           l.numero + QLatin1Char(' ') + l.complemento + QStringLiteral(" - ") + l.bairro + QStringLiteral(" - ") +
           l.cidade + QStringLiteral(" - ") + l.uf;
}

namespace {

// Text that is empty or not a whole number gives nullopt rather than 0, so the save can send null
// and keep "nothing typed" apart from a typed zero.
std::optional<int> inteiro(const QString& texto)
{
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok);
    return ok ? std::optional<int>(valor) : std::nullopt;
}

QJsonValue json(const std::optional<int>& valor) { return valor ? QJsonValue(*valor) : QJsonValue(); }
// A null QString becomes JSON null while an empty one stays an empty string, so the two reach the
// database as different values.
QJsonValue json(const QString& texto) { return texto.isNull() ? QJsonValue() : QJsonValue(texto); }

}  // namespace

// The statements are only set up here and nothing is opened. The datasets are children of this
// object, which frees them. Their parameters are later given by position, so the order of the
// markers in each text must match the setParamValues calls.
TConferenciaNotaFiscal::TConferenciaNotaFiscal(korv::db::Connection* conexao, QObject* parent)
    : QObject(parent), m_conexao(conexao)
{
    QryColeta = new Dataset(conexao, QStringLiteral("select * from dbo.getcoleta(:grp, :col, null, null, null, null)"), this);
    QryRomaneio = new Dataset(conexao, QStringLiteral("select * from dbo.getromaneio(:grp, :seq, null, null, null, null, null)"), this);
    QryResumo = new Dataset(
        conexao, QStringLiteral("select * from dbo.stored_relatorio_recebimento_coleta_retirada_awb_resumo(:grp, :rol)"), this);
    QryNFs = new Dataset(conexao, QStringLiteral("select * from dbo.getcoletanfrecebida(:grp, :col, null, false)"), this);
    QryConteudo = new Dataset(conexao, QStringLiteral("select * from dbo.getconteudocoleta(:grp, :col, :perigoso)"), this);
    Qry_NotaDespacho = new Dataset(
        conexao, QStringLiteral("select * from dbo.nota_despacho where cod_grupoempresa = :cod_grupoempresa and numero_nd = :numero_nd"),
        this);
}

// Splits a service text at its first hyphen into name and code: "Expresso - 12" gives "Expresso"
// and 12. Without a hyphen, or when what follows it is not a whole number, the result is nullopt,
// which AplicaServico reports as an invalid service.
std::optional<std::pair<QString, int>> ServicoDoTexto(const QString& texto)
{
    const int hifen = texto.indexOf(QLatin1Char('-'));
    if (hifen < 0)
        return std::nullopt;
    bool ok = false;
    const int id = texto.mid(hifen + 1).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return std::pair{texto.left(hifen).trimmed(), id};
}

// Builds the service choices for the current NF. With an ND it runs the ND's procedure, rereads
// the note, settles whose CNPJ the search uses and lists the services for it. Without an ND, or
// with no service found, it asks the database for a message instead. The list need not have a
// preselected entry when it holds several.
OfertaServicos TConferenciaNotaFiscal::ServicosDaLinha()
{
    OfertaServicos oferta;
    if (!QryNFs->isActive() || QryNFs->isEmpty())
        return oferta;
    const int linha = QryNFs->currentRow();
    const QVariant grupo = valor(linha, "Grp ND");
    const QVariant nd = valor(linha, "ND");
    if (!nd.isNull()) {
        // Runs before the note is opened, and the note is closed and reopened after it, so the
        // fields read below reflect what the procedure left behind.
        m_conexao->execute(QStringLiteral("select dbo.stored_iae_nota_despacho_web_ext(:grp, :nd)"), {grupo, nd});
        Qry_NotaDespacho->close();
        Qry_NotaDespacho->setParamValues({grupo, nd});
        Qry_NotaDespacho->open();
    }
    if (!nd.isNull() && !Qry_NotaDespacho->isEmpty()) {
        auto campo = [this](const char* nome) { return Qry_NotaDespacho->fieldByName(QString::fromLatin1(nome)).asString(); };
        QString dirigido = QStringLiteral("N");
        // The client's fob_dirigido flag is looked up only for notes with CIF_FOB "F". When it is
        // "S" the sender's CNPJ drives the search; in the other cases, including a sender not
        // registered, DadoPagadorND supplies it.
        if (campo("CIF_FOB") == QStringLiteral("F"))
            dirigido = m_conexao
                           ->queryValue(QStringLiteral("select coalesce((select fob_dirigido from dbo.cliente where "
                                                       "codigo_cnpj_cpf = :cnpj), 'N')"),
                                        {campo("REM_COD_CNPJ_CPF")})
                           .toString();
        const ContextoFreteND contexto;
        const QString cnpj = dirigido == QStringLiteral("S") ? campo("REM_COD_CNPJ_CPF")
                                                             : DadoPagadorND(contexto, *Qry_NotaDespacho, QStringLiteral("C"), false);
        Dataset servicos(m_conexao, QStringLiteral(
            "select s.servico, s.tp_servico, s.id_servico from dbo.nota_despacho n cross join lateral dbo.stored_fk_servico("
            ":cnpj, n.rem_siglaaerea, n.dest_siglaaerea, n.preemissao, n.rem_localizacao, n.dest_localizacao, "
            "n.data_emissao, coalesce((select c.id_conteudo from dbo.conteudo c where upper(c.ds_conteudo) = upper(n.conteudo) "
            "limit 1), 0), true, n.cod_grupoempresa_coleta, n.cod_coleta, n.rem_cod_cnpj_cpf, n.dest_cod_cnpj_cpf, "
            "dbo.getcidade(n.rem_cidade, n.rem_estado), dbo.getcidade(n.dest_cidade, n.dest_estado), "
            "n.local_coleta_cod_cnpj_cpf, n.num_grupo_origem, n.num_nd_origem, n.status_carga, n.local_coleta_cod_cidade, "
            "n.local_entrega_cod_cidade, n.valor_tot_nota_fiscal, n.quant_tot_pesoreal, n.cod_grupoempresa, n.numero_nd) s "
            "where n.cod_grupoempresa = :grp and n.numero_nd = :nd"));
        servicos.setParamValues({cnpj, grupo, nd});
        servicos.open();
        const QVariant proprio = Qry_NotaDespacho->fieldByName(QStringLiteral("EXT_ID_SERVICO")).value();
        for (int i = 0; i < servicos.recordCount(); ++i) {
            // The columns are read by position, so the select list must keep the order servico,
            // tp_servico, id_servico.
            oferta.servicos.append({servicos.valueAt(i, 0).toString(), servicos.valueAt(i, 1).toString(),
                                    servicos.valueAt(i, 2).toInt()});
            // The service already stored on the ND is preselected when it is among those offered.
            // preSelecionado is an index into the list, not a service code.
            if (!proprio.isNull() && proprio.toInt() == oferta.servicos.last().id)
                oferta.preSelecionado = i;
        }
    }
    // Also reached when the NF has no ND yet, since no search ran. The procedure is given the
    // order and the access key, and a text it returns is shown as a warning.
    if (oferta.servicos.isEmpty()) {
        const QString recusa = m_conexao
                                   ->queryValue(QStringLiteral("select dbo.stored_marca_trecho_sem_servico(:grp, :col, :ca, null)"),
                                                {m_grupo, m_coleta, valor(linha, "Chave de Acesso")})
                                   .toString();
        if (!recusa.isEmpty())
            mensagem(recusa, 48);
    }
    else if (oferta.servicos.size() == 1) {
        // A single offer is preselected even when it differs from the service stored on the ND.
        oferta.preSelecionado = 0;
    }
    return oferta;
}

// Sets the chosen service on the current NF's ND. The checks run from cheap to costly: text,
// service code, ND, then the database procedure, whose non-empty answer is a refusal. `nome` is
// written only on success, so a caller's value survives a refusal.
bool TConferenciaNotaFiscal::AplicaServico(const QString& texto, QString* nome)
{
    if (texto.trimmed().isEmpty() || !QryNFs->isActive() || QryNFs->isEmpty())
        return false;
    const auto servico = ServicoDoTexto(texto);
    if (!servico) {
        mensagem(QStringLiteral("Serviço inválido: \"%1\" não traz o código do serviço.").arg(texto.trimmed()), 48);
        return false;
    }
    const QVariant grupo = QryNFs->fieldByName(QStringLiteral("Grp ND")).value();
    const QVariant nd = QryNFs->fieldByName(QStringLiteral("ND")).value();
    if (nd.isNull()) {
        mensagem(QStringLiteral("A NF ainda não tem ND."), 48);
        return false;
    }
    const QString recusa =
        m_conexao->queryValue(QStringLiteral("select dbo.stored_define_servico_nd(:grp, :nd, :id, null)"), {grupo, nd, servico->second})
            .toString();
    if (!recusa.isEmpty()) {
        mensagem(recusa, 48);
        return false;
    }
    // The row in the list takes the new code at once, without a reload. GravaUnica reads the
    // service from this column, so skipping this step would make the next save send the old
    // service.
    QryNFs->fieldByName(QStringLiteral("ID Serv")).setValue(servico->second);
    QryNFs->post();
    if (nome)
        *nome = servico->first;
    return true;
}

// Collects the NDs ready for a CT-e batch, once per group and number although several NFs may
// share an ND. An ND qualifies when at least one volume was checked and the checked count equals
// its total: 5 of 5 enters, 4 of 5 does not, and 0 of 0 is stopped by the minimum of one.
QList<NDLoteCTe> TConferenciaNotaFiscal::NDsParaCTeLote(const QList<int>& gruposExcluidos) const
{
    QList<NDLoteCTe> nds;
    if (!QryNFs->isActive())
        return nds;
    QSet<QString> vistas;
    for (int linha = 0; linha < QryNFs->recordCount(); ++linha) {
        const QVariant nd = valor(linha, "ND");
        if (nd.isNull())
            continue;
        const int grupo = valor(linha, "Grp ND").toInt();
        const QString chave = QString::number(grupo) + QLatin1Char('-') + nd.toString();
        if (vistas.contains(chave))
            continue;
        // The ND is marked as seen before its counts are tested, so its first row decides for the
        // whole ND and later rows are not examined.
        vistas.insert(chave);
        const int conferidas = valor(linha, "QtdeConferidaND").toInt();
        if (conferidas < 1 || conferidas != valor(linha, "quant_tot_volume").toInt() || gruposExcluidos.contains(grupo))
            continue;
        nds.append({grupo, nd.toInt(), valor(linha, "ext_cod_ctrc"), valor(linha, "ext_cod_house")});
    }
    return nds;
}

// The text is kept in UltimaMensagem even when no screen hook is set, so a caller without a screen
// can still read the last refusal.
void TConferenciaNotaFiscal::mensagem(const QString& texto, int icone)
{
    UltimaMensagem = texto;
    if (Tela.mensagem)
        Tela.mensagem(texto, icone);
}

void TConferenciaNotaFiscal::status(const QString& texto)
{
    if (Tela.statusBar)
        Tela.statusBar(texto);
}

void TConferenciaNotaFiscal::progresso(const QString& texto)
{
    if (Tela.progresso)
        Tela.progresso(texto);
}

// Loads an order and the lists that hang from it. The order is opened alone first because the
// parameters of QryRomaneio and QryResumo come from its fields. When it is not found the four keys
// stay 0 and the NF, summary and manifest lists stay closed. An access key that matches no row
// does not make the load fail.
bool TConferenciaNotaFiscal::CarregaColeta(int grupo, int coleta, const QString& chave)
{
    for (Dataset* d : {QryNFs, QryResumo, QryRomaneio, QryColeta})
        d->close();
    m_grupo = m_coleta = m_grupoRol = m_numeroRol = 0;
    QryColeta->setParamValues({grupo, coleta});
    QryColeta->open();
    if (QryColeta->isEmpty())
        return false;
    m_grupo = grupo;
    m_coleta = coleta;
    m_grupoRol = QryColeta->fieldByName(QStringLiteral("COD_GRP_EMP_ROL")).asInteger();
    m_numeroRol = QryColeta->fieldByName(QStringLiteral("NUMERO_SEQ_ROL")).asInteger();
    // The first, service-search run of the NF list the old screen made and discarded is not
    // repeated: its rows were never shown.
    QryRomaneio->setParamValues({m_grupoRol, m_numeroRol});
    QryResumo->setParamValues({m_grupoRol, m_numeroRol});
    QryNFs->setParamValues({grupo, coleta});
    // The null third parameter leaves the dangerous-goods choice open; Conteudos later reruns this
    // query with its own choice.
    QryConteudo->setParamValues({grupo, coleta, QVariant()});
    QryConteudo->close();
    Dataset::openTogether({QryRomaneio, QryResumo, QryNFs, QryConteudo});
    if (!chave.trimmed().isEmpty())
        posiciona(QStringLiteral("Chave de Acesso"), chave.trimmed());
    return true;
}

// Rereads the same order with the parameters CarregaColeta left in the datasets, so it must not
// run before a successful load. Reopening loses the current row, hence the search by access key;
// the contents list is not reread.
void TConferenciaNotaFiscal::RecarregaColeta(const QString& chave)
{
    for (Dataset* d : {QryNFs, QryResumo, QryRomaneio, QryColeta})
        d->close();
    Dataset::openTogether({QryColeta, QryRomaneio, QryResumo, QryNFs});
    if (!chave.trimmed().isEmpty())
        posiciona(QStringLiteral("Chave de Acesso"), chave.trimmed());
}

// Judged by the first row alone, so it relies on tp_finalizada being the same on all rows of the
// order. An empty or closed list counts as not finalised.
bool TConferenciaNotaFiscal::Finalizada() const
{
    return QryNFs->isActive() && !QryNFs->isEmpty() &&
           valor(0, "tp_finalizada").toBool();
}

// Lists the distinct contents in the order the query gives them. The filter is sent as "1" or "0",
// or as null when the caller gives none.
QStringList TConferenciaNotaFiscal::Conteudos(std::optional<bool> perigoso)
{
    QStringList lista;
    if (!ColetaCarregada())
        return lista;
    QryConteudo->close();
    QryConteudo->setParamValues(
        {m_grupo, m_coleta, perigoso ? QVariant(*perigoso ? QStringLiteral("1") : QStringLiteral("0")) : QVariant()});
    QryConteudo->open();
    for (int linha = 0; linha < QryConteudo->recordCount(); ++linha) {
        const QString texto = QryConteudo->valueAt(linha, 1).toString();
        if (!lista.contains(texto))
            lista << texto;
    }
    return lista;
}

bool TConferenciaNotaFiscal::posiciona(const QString& campo, const QString& valor)
{
    return QryNFs->isActive() && QryNFs->locate(campo, valor);
}

// Reads a cell by its zero-based row without moving the current row, so loops over the list
// disturb neither the screen nor the entry being edited. It does not check the range: callers do.
QVariant TConferenciaNotaFiscal::valor(int linha, const char* campo) const
{
    return QryNFs->valueAt(linha, QryNFs->fieldByName(QString::fromUtf8(campo)).index());
}

// Finds the NF and tells the screen what to do next. Scanning the same invoice twice in a row
// means "save": the first scan of 1234 stores it and answers Posicionada, the second matches and
// answers Gravar. Scanning 1234, 5678, 1234 saves nothing, as each differs from the one before. A
// typed number only positions the row and leaves the stored readings alone.
TConferenciaNotaFiscal::ResultadoEntradaNF TConferenciaNotaFiscal::EntradaNF(const QString& texto)
{
    bool chave = false;
    const QString numero = NumeroNFDaEntrada(texto, &chave);
    if (numero.isEmpty())
        return {AcaoEntradaNF::Nada, texto};
    if (!posiciona(QStringLiteral("Nr NF"), numero)) {
        // A failed search also resets the readings, so a scan before it cannot pair with one after
        // it into an unintended save.
        LimpaLeituras();
        mensagem(QStringLiteral("Atenção! NF não localizada"), 16);
        return {AcaoEntradaNF::NaoLocalizada, QString()};
    }
    if (!chave)
        return {AcaoEntradaNF::Posicionada, numero};
    m_leituraAtual = numero;
    if (m_leituraAtual == m_leituraAnterior) {
        LimpaLeituras();
        return {AcaoEntradaNF::Gravar, QString()};
    }
    m_leituraAnterior = m_leituraAtual;
    return {AcaoEntradaNF::Posicionada, QString()};
}

QString TConferenciaNotaFiscal::ChaveAtual() const
{
    if (!QryNFs->isActive() || QryNFs->isEmpty())
        return {};
    return QryNFs->fieldByName(QStringLiteral("Chave de Acesso")).asString();
}

// Gives the current row as the texts of the entry fields, in the form GravaUnica parses back.
// Without a current row the entry comes back with its defaults.
EntradaConferencia TConferenciaNotaFiscal::EntradaDaLinha() const
{
    EntradaConferencia e;
    if (!QryNFs->isActive() || QryNFs->isEmpty())
        return e;
    auto texto = [this](const char* campo) { return QryNFs->fieldByName(QString::fromUtf8(campo)).asString(); };
    e.nf = texto("Nr NF");
    e.volumes = texto("Qtd Vol NF");
    e.conteudo = texto("Conteúdo");
    // A null factor gives empty text instead of a zero amount, because GravaUnica turns empty text
    // back into null.
    e.fatorCub = QryNFs->fieldByName(QStringLiteral("Fator Cub.")).isNull()
                     ? QString()
                     : QryNFs->fieldByName(QStringLiteral("Fator Cub.")).asCurrency().toText(2);
    e.diversos = texto("ID.Volume");
    e.perigoso = texto("Prod.Perigoso") == QStringLiteral("Sim");
    e.chave = texto("Chave de Acesso");
    e.servico = texto("ID Serv");
    return e;
}

// The city code tells whether the NF has a delivery place of its own: when it is null the result
// is the default place, whatever the other columns hold. LinhaDaGrade applies the same test.
LocalEntregaNF TConferenciaNotaFiscal::LocalDaLinha() const
{
    LocalEntregaNF l;
    if (!QryNFs->isActive() || QryNFs->isEmpty() || QryNFs->fieldByName(QStringLiteral("local_entrega_cod_cidade")).isNull())
        return l;
    auto texto = [this](const char* campo) { return QryNFs->fieldByName(QString::fromUtf8(campo)).asString(); };
    l.cnpjCpf = texto("local_entrega_cod_cnpj_cpf");
    l.inscEstadual = texto("local_entrega_insest");
    l.nome = texto("local_entrega");
    l.logradouro = texto("local_entrega_endereco_log");
    l.endereco = texto("local_entrega_endereco");
    l.numero = texto("local_entrega_endereco_nr");
    l.complemento = texto("local_entrega_endereco_compl");
    l.bairro = texto("local_entrega_bairro");
    l.cidade = texto("local_entrega_cidade");
    l.uf = texto("local_entrega_uf");
    l.cep = texto("local_entrega_cep");
    l.fone = texto("local_entrega_fone");
    l.codCidade = QryNFs->fieldByName(QStringLiteral("local_entrega_cod_cidade")).asInteger();
    return l;
}

void TConferenciaNotaFiscal::AlternaSelecao(int linha)
{
    if (!QryNFs->isActive() || linha < 0 || linha >= QryNFs->recordCount())
        return;
    // setRecNo counts from 1 while the grid row counts from 0. The toggled row also becomes the
    // current one.
    QryNFs->setRecNo(linha + 1);
    auto& campo = QryNFs->fieldByName(QStringLiteral("seleciona"));
    campo.setValue(!campo.asBoolean());
    QryNFs->post();
}

void TConferenciaNotaFiscal::SelecionaTodos(bool selecionar)
{
    if (!QryNFs->isActive())
        return;
    // The loop moves the current row, so the position is kept and the controls are detached. The
    // position is restored before they are attached again; otherwise the screen would follow the
    // cursor away from the clerk's row.
    const auto volta = QryNFs->bookmark();
    QryNFs->disableControls();
    for (QryNFs->first(); !QryNFs->eof(); QryNFs->next()) {
        QryNFs->fieldByName(QStringLiteral("seleciona")).setValue(selecionar);
        QryNFs->post();
    }
    QryNFs->gotoBookmark(volta);
    QryNFs->enableControls();
}

bool TConferenciaNotaFiscal::Selecionada(int linha) const
{
    return QryNFs->isActive() && linha >= 0 && linha < QryNFs->recordCount() && valor(linha, "seleciona").toBool();
}

QStringList TConferenciaNotaFiscal::ChavesSelecionadas() const
{
    QStringList chaves;
    if (!QryNFs->isActive())
        return chaves;
    for (int linha = 0; linha < QryNFs->recordCount(); ++linha)
        if (Selecionada(linha))
            chaves << valor(linha, "Chave de Acesso").toString();
    return chaves;
}

// Builds a save row from the values the list holds now, keeping nulls as absent so that a save
// does not turn them into zeros. It leaves `finalizar` for the caller to decide.
TConferenciaNotaFiscal::LinhaGravacao TConferenciaNotaFiscal::LinhaDaGrade(int linha) const
{
    LinhaGravacao g;
    auto texto = [&](const char* campo) { return valor(linha, campo).toString(); };
    auto numero = [&](const char* campo) {
        const QVariant v = valor(linha, campo);
        return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
    };
    g.chave = texto("Chave de Acesso");
    g.volumes = numero("Qtd Vol NF");
    g.conteudo = texto("Conteúdo");
    g.perigoso = texto("Prod.Perigoso") == QStringLiteral("Sim");
    const QVariant fator = valor(linha, "Fator Cub.");
    if (!fator.isNull())
        g.fator = fator.value<Currency>();
    g.docto = texto("ID.Volume");
    g.servico = numero("ID Serv");
    g.pecas = numero("qt_pecas");
    if (!valor(linha, "local_entrega_cod_cidade").isNull()) {
        g.local = {texto("local_entrega_cod_cnpj_cpf"), texto("local_entrega_insest"), texto("local_entrega"),
                   texto("local_entrega_endereco_log"), texto("local_entrega_endereco"),
                   texto("local_entrega_endereco_nr"), texto("local_entrega_endereco_compl"),
                   texto("local_entrega_bairro"), texto("local_entrega_cidade"), texto("local_entrega_uf"),
                   texto("local_entrega_cep"), texto("local_entrega_fone"),
                   valor(linha, "local_entrega_cod_cidade").toInt()};
    }
    return g;
}

// Sends the rows to the database and returns, for each, its access key and the procedure's answer,
// where an empty text means accepted. It neither shows messages nor reloads: both callers do that.
// An empty list returns without touching the database.
QList<QPair<QString, QString>> TConferenciaNotaFiscal::Grava(const QList<LinhaGravacao>& linhas)
{
    if (linhas.isEmpty())
        return {};
    QJsonArray lista;
    for (const LinhaGravacao& g : linhas) {
        // The keys here must match the column names in the jsonb_to_record list below: PostgreSQL
        // fills a column whose key is absent with null and raises no error. The factor travels as
        // text, so it does not pass through a floating-point number on its way to numeric(19,4).
        lista.append(QJsonObject{
            {QStringLiteral("ca"), g.chave},
            {QStringLiteral("qtvol"), json(g.volumes)},
            {QStringLiteral("conteudo"), json(g.conteudo)},
            {QStringLiteral("perigoso"), g.perigoso},
            {QStringLiteral("fator"), g.fator ? QJsonValue(g.fator->toSqlText()) : QJsonValue()},
            {QStringLiteral("docto"), json(g.docto)},
            {QStringLiteral("servico"), json(g.servico)},
            {QStringLiteral("finalizar"), g.finalizar},
            {QStringLiteral("pecas"), json(g.pecas)},
            {QStringLiteral("local"), g.local.nome},
            {QStringLiteral("log"), g.local.logradouro},
            {QStringLiteral("endereco"), g.local.endereco},
            {QStringLiteral("nr"), g.local.numero},
            {QStringLiteral("compl"), g.local.complemento},
            {QStringLiteral("bairro"), g.local.bairro},
            {QStringLiteral("cidade"), g.local.codCidade},
            {QStringLiteral("cep"), g.local.cep},
            {QStringLiteral("fone"), g.local.fone},
            {QStringLiteral("cnpj"), g.local.cnpjCpf},
            {QStringLiteral("ie"), g.local.inscEstadual},
        });
    }
    // Every NF in one statement, in the given order; a refusal of one does not stop the others.
    Dataset chamada(m_conexao,
                    QStringLiteral(
                        "select r.ca, dbo.stored_coleta_danfe_recebida(:grp, :col, r.ca, r.qtvol, r.conteudo, r.perigoso, "
                        "r.fator, r.docto, r.local, r.log, r.endereco, r.nr, r.compl, r.bairro, r.cidade, r.cep, r.fone, "
                        "r.cnpj, r.ie, null, r.servico, r.finalizar, r.pecas) as ret_msg "
                        "from jsonb_array_elements(cast(:linhas as jsonb)) with ordinality as e(linha, ordem) "
                        "cross join lateral jsonb_to_record(e.linha) as r(ca varchar(44), qtvol integer, "
                        "conteudo varchar(40), perigoso boolean, fator numeric(19,4), docto varchar(15), local varchar(40), "
                        "log varchar(6), endereco varchar(40), nr varchar(6), compl varchar(20), bairro varchar(20), "
                        "cidade integer, cep varchar(8), fone varchar(20), cnpj varchar(14), ie varchar(18), "
                        "servico integer, finalizar boolean, pecas integer) order by e.ordem"));
    chamada.setParamValues(
        {m_grupo, m_coleta, QString::fromUtf8(QJsonDocument(lista).toJson(QJsonDocument::Compact))});
    chamada.open();
    QList<QPair<QString, QString>> respostas;
    for (int linha = 0; linha < chamada.recordCount(); ++linha)
        respostas.append({chamada.valueAt(linha, 0).toString(), chamada.valueAt(linha, 1).toString().trimmed()});
    return respostas;
}

// Saves the NF being edited first; if it is refused, the other selected NFs are not sent. Once it
// is accepted they go in a second call. The lists are reloaded in both cases, and the result is
// true only when no NF was refused.
bool TConferenciaNotaFiscal::GravaUnica(const EntradaConferencia& entrada, const LocalEntregaNF& local, bool finalizar)
{
    if (!ColetaCarregada() || !QryNFs->isActive() || QryNFs->isEmpty())
        return false;
    progresso(QStringLiteral("Salvando alterações..."));
    const int atual = QryNFs->currentRow();
    LinhaGravacao g;
    g.chave = entrada.chave;
    g.volumes = inteiro(entrada.volumes);
    g.conteudo = entrada.conteudo;
    g.perigoso = entrada.perigoso;
    g.fator = Currency::fromText(entrada.fatorCub);  // empty: null
    g.docto = entrada.diversos;
    // Service and pieces come from the list's current row, not from the entry, so the entry must
    // belong to that row. A service changed by AplicaServico is already there.
    g.servico = inteiro(valor(atual, "ID Serv").toString());
    g.finalizar = finalizar;
    const QVariant pecas = valor(atual, "qt_pecas");
    g.pecas = pecas.isNull() ? std::nullopt : std::optional<int>(pecas.toInt());
    g.local = local;
    bool aceito = true;
    const auto primeira = Grava({g});
    const QString recusa = primeira.isEmpty() ? QString() : primeira.first().second;
    if (!recusa.isEmpty()) {
        status(recusa);
        mensagem(recusa, 48);
        aceito = false;
    }
    else {
        // The other selected NFs take "Finalizar" with their own values; the NF just saved is
        // not saved again from the values the list held before its save.
        QList<LinhaGravacao> outras;
        for (int linha = 0; linha < QryNFs->recordCount(); ++linha) {
            if (!Selecionada(linha) || valor(linha, "Chave de Acesso").toString() == entrada.chave)
                continue;
            LinhaGravacao o = LinhaDaGrade(linha);
            o.finalizar = finalizar;
            outras << o;
        }
        for (const auto& [chave, texto] : Grava(outras))
            if (!texto.isEmpty()) {
                status(texto);
                mensagem(texto, 48);
                aceito = false;
            }
        // The success text waits until the other NFs have answered, so it cannot replace a refusal
        // left in the status bar.
        if (aceito)
            status(QStringLiteral("Alterações efetuadas com sucesso."));
    }
    RecarregaColeta(entrada.chave);
    progresso(QStringLiteral("Pronto."));
    return aceito;
}

// Copies the marked fields of the entry to the selected NFs, while unmarked fields keep each row's
// own value. With just Volumes marked and 3 typed, each selected NF gets 3 volumes and keeps its
// content, factor and service. The access key stays that of the row, and with nothing selected the
// lists are merely reloaded and the result is true.
bool TConferenciaNotaFiscal::GravaReplicada(const EntradaConferencia& entrada, const MarcadoresConferencia& m)
{
    if (!ColetaCarregada() || !QryNFs->isActive())
        return false;
    progresso(QStringLiteral("Salvando alterações..."));
    const std::optional<int> volumes = inteiro(entrada.volumes);
    // Unlike GravaUnica, an empty factor becomes a default Currency here, so a marked but empty
    // factor is sent as a value and not as null.
    const Currency fator = Currency::fromText(entrada.fatorCub).value_or(Currency());
    const std::optional<int> servico = inteiro(entrada.servico);
    QList<LinhaGravacao> linhas;
    for (int linha = 0; linha < QryNFs->recordCount(); ++linha) {
        if (!Selecionada(linha))
            continue;
        LinhaGravacao g = LinhaDaGrade(linha);
        if (m.volumes)
            g.volumes = volumes;
        if (m.conteudo)
            g.conteudo = entrada.conteudo;
        // Replication can turn the dangerous-goods mark on but not off: an NF already marked stays
        // marked when the entry is not.
        g.perigoso = entrada.perigoso || g.perigoso;
        if (m.fatorCub)
            g.fator = fator;
        if (m.diversos)
            g.docto = entrada.diversos;
        if (m.servico)
            g.servico = servico;
        // A replicated save does not finalise; that goes through GravaUnica.
        g.finalizar = false;
        linhas << g;
    }
    bool aceito = true;
    // The whole batch has already run inside Grava when this loop starts, so the progress texts
    // accompany the reading of the answers. A refusal does not end the loop, and each one is
    // shown.
    for (const auto& [chave, texto] : Grava(linhas)) {
        progresso(QStringLiteral("Salvando NF-e ") + chave + QStringLiteral("..."));
        if (texto.isEmpty()) {
            status(QStringLiteral("Alterações efetuadas com sucesso."));
            continue;
        }
        status(texto);
        mensagem(texto, 48);
        aceito = false;
    }
    RecarregaColeta(entrada.chave);
    progresso(QStringLiteral("Pronto."));
    return aceito;
}
