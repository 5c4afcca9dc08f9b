/*
 * Keeps one loss case and the record on screen in step with the database, with one state for the
 * case and another for the record. abre fills four datasets for a group and ND and then opens a
 * record; inclui, altera and incluiRegistro put rows in edit, and grava sends their values to
 * stored functions inside one transaction, then lets abre read it all back. Reopenings take the
 * key from m_grupo and m_nd, so a method that moves to another case sets these two first.
 */
#include "management/telas/UCasoPrejuizo.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"

using korv::db::Dataset;

namespace {

// Historico and Registro both append their own where clause to this text, hence the space at its
// end. The left joins keep a record whose type or responsible group has no match.
const QString kColunasRegistro = QStringLiteral(
    "select h.seq, h.cod_grupoempresa, h.numero_nd, h.id_tipo, t.descricao as tipo_descricao, h.id_responsavel, "
    "g.grupo as responsavel, h.status, case when h.status = 'R' then 'RESOLVIDA' else 'PENDENTE' end as status_nome, "
    "h.ocorrencia, h.justificativa, h.data_inclusao, h.usuario_inclusao, h.data_alteracao, h.usuario_alteracao "
    "from dbo.nota_despacho_prejuizo_historico h "
    "left join dbo.analise_resultado_tipo_ocorrencia t on t.id_tipo = h.id_tipo "
    "left join dbo.korvgrupo g on g.idgrupo = h.id_responsavel ");

// Every occurrence of the case's key markers.
void defineChave(Dataset& consulta, int grupo, int nd)
{
    consulta.close();
    korv::db::Params& params = consulta.params();
    for (int i = 0; i < params.count(); ++i) {
        // Other markers are left alone: for Registro the caller still has to set seq after this
        // loop.
        if (params[i].name.compare(QLatin1String("grupo"), Qt::CaseInsensitive) == 0)
            params[i].value = grupo;
        else if (params[i].name.compare(QLatin1String("nd"), Qt::CaseInsensitive) == 0)
            params[i].value = nd;
    }
}

QVariant valorOuNulo(const Dataset& consulta, const char* campo)
{
    const korv::db::Field& field = consulta.fieldByName(QString::fromLatin1(campo));
    return field.isNull() ? QVariant() : field.value();
}

}  // namespace

// The datasets get their SQL here and are opened later. They take the parameter conexao because
// m_conexao is declared after the public datasets and is not bound yet when those are built.
// m_pendente joins two functions with a comma, so it has a row only when both give one.
TCasoPrejuizo::TCasoPrejuizo(korv::db::Connection& conexao)
    : Caso(&conexao,
           QStringLiteral("select p.cod_grupoempresa, p.numero_nd, p.motivo_prejuizo, p.usuario_inclusao_motivo, "
                          "p.data_inclusao_motivo, p.data_inclusao, p.status, "
                          "case when p.status = 'R' then 'RESOLVIDA' else 'PENDENTE' end as status_nome "
                          "from dbo.nota_despacho_prejuizo p where p.cod_grupoempresa = :grupo and p.numero_nd = :nd")),
      Historico(&conexao, kColunasRegistro +
                              QStringLiteral("where h.cod_grupoempresa = :grupo and h.numero_nd = :nd order by h.seq")),
      Justificativas(&conexao,
                     QStringLiteral("select g.grupo as responsavel, to_char(h.data_justificativa, 'DD/MM/YYYY HH24:MI') "
                                    "as data, h.usuario_justificativa as usuario, h.seq "
                                    "from dbo.nota_despacho_prejuizo_historico h "
                                    "left join dbo.korvgrupo g on g.idgrupo = h.id_responsavel "
                                    "where h.cod_grupoempresa = :grupo and h.numero_nd = :nd "
                                    "and coalesce(h.usuario_justificativa, '') <> '' order by h.data_justificativa")),
      Registro(&conexao, kColunasRegistro + QStringLiteral("where h.cod_grupoempresa = :grupo and h.numero_nd = :nd "
                                                           "and h.seq = :seq")),
      m_conexao(conexao),
      m_pendente(&conexao,
                 QStringLiteral("select p.ret_pendente, u.usuario_justificativa, u.data_justificativa "
                                "from dbo.stored_nota_despacho_prejuizo_historico_pendente(:grupo, :nd) p, "
                                "dbo.stored_nota_despacho_prejuizo_ultima_justificativa(:grupo, :nd) u"))
{
}

void TCasoPrejuizo::abre(int grupo, int nd)
{
    // The key is kept before the reading because abreRegistro takes it from these members.
    m_grupo = grupo;
    m_nd = nd;
    for (Dataset* consulta : {&Caso, &Historico, &Justificativas, &m_pendente})
        defineChave(*consulta, grupo, nd);
    // Registro stays out of this group: its seq is known only once the history has been read.
    Dataset::openTogether({&Caso, &Historico, &Justificativas, &m_pendente});
    Pendente = m_pendente.fieldByName(QStringLiteral("RET_PENDENTE")).asString();
    UsuarioUltimaJustificativa = m_pendente.fieldByName(QStringLiteral("USUARIO_JUSTIFICATIVA")).asString().trimmed();
    DataUltimaJustificativa = UsuarioUltimaJustificativa.isEmpty()
                                  ? QDateTime()
                                  : m_pendente.fieldByName(QStringLiteral("DATA_JUSTIFICATIVA")).value().toDateTime();
    // An ND without a case ends as Fechado, a state in which altera and grava change nothing.
    m_estadoCaso = Caso.isEmpty() ? Estado::Fechado : Estado::Navegando;
    m_estadoRegistro = Estado::Fechado;
    QVariant ultimo;
    if (!Historico.isEmpty()) {
        // The history is ordered by seq, so its last row is the latest: with 1, 2 and 3 the record
        // opened is 3. An empty history leaves ultimo null.
        Historico.last();
        ultimo = Historico.fieldByName(QStringLiteral("SEQ")).value();
    }
    abreRegistro(ultimo);
}

void TCasoPrejuizo::abreRegistro(const QVariant& seq)
{
    defineChave(Registro, m_grupo, m_nd);
    // A null seq becomes -1, which relies on no record having that number: the query still runs
    // and gives Registro its columns, but no row.
    Registro.paramByName(QStringLiteral("seq")).value = seq.isNull() ? QVariant(-1) : seq;
    Registro.open();
    m_estadoRegistro = Registro.isEmpty() ? Estado::Fechado : Estado::Navegando;
}

void TCasoPrejuizo::fecha()
{
    for (Dataset* consulta : {&Caso, &Historico, &Justificativas, &Registro, &m_pendente})
        consulta->close();
    Pendente.clear();
    UsuarioUltimaJustificativa.clear();
    DataUltimaJustificativa = {};
    m_estadoCaso = m_estadoRegistro = Estado::Fechado;
}

void TCasoPrejuizo::inclui(int grupo, int nd, const QString& usuario)
{
    // Closing everything first drops the previous case. The history and the justifications then
    // stay closed until grava calls abre.
    fecha();
    m_grupo = grupo;
    m_nd = nd;
    defineChave(Caso, grupo, nd);
    Caso.open();
    if (Caso.isEmpty()) {
        Caso.append();
        Caso.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setAsInteger(grupo);
        Caso.fieldByName(QStringLiteral("NUMERO_ND")).setAsInteger(nd);
        Caso.fieldByName(QStringLiteral("STATUS_NOME")).setAsString(QStringLiteral("PENDENTE"));
    } else {
        Caso.edit();  // a case the ND has already: its new record is added to it
    }
    Caso.fieldByName(QStringLiteral("USUARIO_INCLUSAO_MOTIVO")).setAsString(usuario);
    Caso.fieldByName(QStringLiteral("DATA_INCLUSAO_MOTIVO")).setValue(QDateTime::currentDateTime());
    // Incluindo also covers the case the ND already had; cancela tells the two apart by the
    // dataset's own state.
    m_estadoCaso = Estado::Incluindo;
    incluiRegistro(usuario);
}

bool TCasoPrejuizo::resolvido() const
{
    return Registro.isActive() && !Registro.isEmpty() &&
           Registro.fieldByName(QStringLiteral("STATUS")).asString() == QLatin1String("R");
}

bool TCasoPrejuizo::altera(const QString& usuario)
{
    // Outside Navegando nothing is touched and the answer is true, so false means one thing: the
    // current record is resolved.
    if (m_estadoCaso != Estado::Navegando)
        return true;
    // The case enters edit before the record is checked. On false it is already Alterando, and
    // grava then saves the case without a record.
    Caso.edit();
    Caso.fieldByName(QStringLiteral("USUARIO_INCLUSAO_MOTIVO")).setAsString(usuario);
    Caso.fieldByName(QStringLiteral("DATA_INCLUSAO_MOTIVO")).setValue(QDateTime::currentDateTime());
    m_estadoCaso = Estado::Alterando;
    if (m_estadoRegistro != Estado::Navegando)
        return true;
    if (resolvido())
        return false;
    Registro.edit();
    Registro.fieldByName(QStringLiteral("USUARIO_ALTERACAO")).setAsString(usuario);
    m_estadoRegistro = Estado::Alterando;
    return true;
}

void TCasoPrejuizo::incluiRegistro(const QString& usuario)
{
    defineChave(Registro, m_grupo, m_nd);
    // Opening with -1 gives the columns without a row, ready for the append.
    Registro.paramByName(QStringLiteral("seq")).value = -1;
    Registro.open();
    Registro.append();
    Registro.fieldByName(QStringLiteral("STATUS")).setAsString(QStringLiteral("P"));
    Registro.fieldByName(QStringLiteral("USUARIO_INCLUSAO")).setAsString(usuario);
    m_estadoRegistro = Estado::Incluindo;
}

void TCasoPrejuizo::grava()
{
    if (m_estadoCaso != Estado::Incluindo && m_estadoCaso != Estado::Alterando)
        return;
    const bool comRegistro = m_estadoRegistro == Estado::Incluindo || m_estadoRegistro == Estado::Alterando;
    {
        // The block ends the transaction before abre reads the case again. If either call throws,
        // commit and abre are skipped and the two states keep their editing values.
        korv::db::Transaction transacao(m_conexao);
        m_conexao.queryValue(QStringLiteral("select dbo.stored_atualiza_nota_despacho_prejuizo(:g, :n, :m, :u, :d)"),
                             {valorOuNulo(Caso, "COD_GRUPOEMPRESA"), valorOuNulo(Caso, "NUMERO_ND"),
                              valorOuNulo(Caso, "MOTIVO_PREJUIZO"), valorOuNulo(Caso, "USUARIO_INCLUSAO_MOTIVO"),
                              valorOuNulo(Caso, "DATA_INCLUSAO_MOTIVO")});
        if (comRegistro)
            gravaRegistro();
        transacao.commit();
    }
    abre(m_grupo, m_nd);
}

void TCasoPrejuizo::gravaRegistro()
{
    // A new record goes as "I" with a null seq, a changed one as "A" with its own. Group and ND
    // come from the members because incluiRegistro does not fill them in the new row.
    const bool novo = m_estadoRegistro == Estado::Incluindo;
    m_conexao.queryValue(
        QStringLiteral("select ret_seq from dbo.stored_iae_nota_despacho_prejuizo_historico(:tipo, :seq, :g, :n, :t, "
                       ":r, :st, :o, :j, null, :ui, null, :ua, null)"),
        {novo ? QStringLiteral("I") : QStringLiteral("A"), novo ? QVariant() : valorOuNulo(Registro, "SEQ"), m_grupo,
         m_nd, valorOuNulo(Registro, "ID_TIPO"), valorOuNulo(Registro, "ID_RESPONSAVEL"), valorOuNulo(Registro, "STATUS"),
         valorOuNulo(Registro, "OCORRENCIA"), valorOuNulo(Registro, "JUSTIFICATIVA"),
         valorOuNulo(Registro, "USUARIO_INCLUSAO"), valorOuNulo(Registro, "USUARIO_ALTERACAO")});
}

void TCasoPrejuizo::cancela()
{
    const bool novo = m_estadoCaso == Estado::Incluindo;
    // Only a case row still being inserted is simply closed. A case that existed before is in
    // edit, and falls through to abre, which restores it from the database.
    if (novo && Caso.isActive() && Caso.state() == korv::db::DatasetState::Insert) {
        fecha();
        return;
    }
    if (m_estadoCaso == Estado::Fechado) {
        fecha();
        return;
    }
    abre(m_grupo, m_nd);
}

void TCasoPrejuizo::defineTipo(const QString& tipo, const QString& setor)
{
    korv::db::Field& campoTipo = Registro.fieldByName(QStringLiteral("ID_TIPO"));
    if (tipo.trimmed().isEmpty()) {
        campoTipo.clear();
        return;
    }
    campoTipo.setAsString(tipo.trimmed());
    // A type without a sector leaves the responsible sector as it was.
    if (!setor.trimmed().isEmpty())
        Registro.fieldByName(QStringLiteral("ID_RESPONSAVEL")).setAsString(setor.trimmed());
}

void TCasoPrejuizo::mostraRegistro(int seq)
{
    // While a record is being added or changed, a choice in the history is ignored, since
    // reopening Registro would drop the values typed.
    if (m_estadoRegistro == Estado::Incluindo || m_estadoRegistro == Estado::Alterando)
        return;
    abreRegistro(seq);
}
