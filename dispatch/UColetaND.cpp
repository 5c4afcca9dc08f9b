/*
 * Fills the dispatch note (ND) in edit from another document: a pick-up order, the quote made for
 * that order, or an origin note. Linking an order checks it against the database, offers to import
 * its quote, then copies parties, places and freight data, and reports where the note disagreed.
 * Two remembered keys, the last order and the last origin, stop the same source from being applied
 * twice. ModoAutomatico tells the linking whether a quote was imported, so it must be reset before
 * the import and read after it. Screen effects go through callbacks in Tela, each tested before
 * use, so the logic also runs without a screen.
 */
#include "dispatch/UColetaND.h"

#include <QDateTime>

#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UPartesND.h"
#include "platform/db/DbError.h"

using korv::db::Dataset;
using korv::db::Field;
using korv::db::Variant;

namespace {

// Both sides of the comparisons below go through this, so blanks around a stored code never count
// as a difference, and a field holding just blanks reads as empty.
QString texto(const Dataset& nd, const char* campo)
{
    return nd.fieldByName(QLatin1String(campo)).asString().trimmed();
}

// Writes a value into a note field under one rule: null or blank text clears the field, so an
// empty source value also erases what the note had. Text is trimmed and cut to the field's size,
// e.g. 45 characters into a size of 40 keep the first 40; a size of 0 means no cut. Other types
// are passed on unconverted. Callers that want to keep the old value must test the source first.
void copia(Dataset& nd, const QString& campo, const Variant& valor)
{
    Field& destino = nd.fieldByName(campo);
    if (korv::db::isNullValue(valor) || valor.toString().trimmed().isEmpty()) {
        destino.clear();
        return;
    }
    if (destino.dataType() == korv::db::FieldType::String) {
        const QString textoValor = valor.toString().trimmed();
        destino.setValue(destino.size() > 0 ? textoValor.left(destino.size()) : textoValor);
    } else {
        destino.setValue(valor);
    }
}

// Endings joined to LOCAL_COLETA and LOCAL_ENTREGA to name the same field in the order and in the
// note. The empty one gives the field called by the prefix alone. An ending added here must exist
// in both datasets for both prefixes.
const char* const kMembrosLugar[] = {"", "_ENDERECO_LOG", "_ENDERECO", "_ENDERECO_NR", "_ENDERECO_COMPL", "_BAIRRO",
                                     "_COD_CIDADE", "_CEP", "_FONE"};

}  // namespace

// The note becomes the Qt parent, so it deletes this object with itself and m_nota cannot dangle.
TColetaND::TColetaND(TNotaDespacho& nota) : QObject(&nota), m_nota(nota) {}

// Answers the note's one helper, created on the first call and found again among its direct
// children afterwards. The remembered origin and the imported quote's code therefore last from
// call to call, as long as the note does. The caller must not delete it.
TColetaND& ColetaND(TNotaDespacho& nota)
{
    if (auto* coleta = nota.findChild<TColetaND*>(QString(), Qt::FindDirectChildrenOnly))
        return *coleta;
    return *new TColetaND(nota);
}

// Asks the database two questions in turn and shows the first refusal: "N" from the first means
// the order's single recipient is already tied to another ND, and any text from the second is
// itself the message. It changes no field, so the caller decides what to undo.
// RecusaColetaNaGravacao asks the same two at the save; keep them in step.
bool TColetaND::confereUnicoEVerificacao(int grupo, const QString& sigla, int numero)
{
    Q_UNUSED(sigla);
    const Dataset& nd = *m_nota.Qry_NotaDespacho;
    const Variant grupoND = nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value();
    const Variant numeroND = nd.fieldByName(QStringLiteral("NUMERO_ND")).value();
    const QString unico = m_nota.Conexao()
                              .queryValue(QStringLiteral("select dbo.stored_coleta_destinatario_unico(:g, :c, :gnd, :nd)"),
                                          {grupo, numero, grupoND, numeroND})
                              .toString();
    if (unico == QLatin1String("N")) {
        MensagemSistema(nullptr, QStringLiteral("Essa coleta possui destinatário único, e já está atrelada a uma outra ND. "
                                                "Por favor verifique!"));
        return false;
    }
    // The parameters run the other way round here: the note's key comes first and the order's
    // second, while the function above takes the order's first.
    const QString recusa = m_nota.Conexao()
                               .queryValue(QStringLiteral("select dbo.stored_verifica_coleta_nd(:gnd, :nd, :g, :c)"),
                                           {grupoND, numeroND, grupo, numero})
                               .toString()
                               .trimmed();
    if (!recusa.isEmpty()) {
        MensagemSistema(nullptr, recusa);
        return false;
    }
    return true;
}

// Builds the notice text for an order with a delivery deadline, and answers empty when there is no
// observation row or no deadline. The flight part, with its closing full stop, is added just when
// the row has a flight. VinculaColeta compares this exact text with the start of the note's
// observation, so changing the wording makes notes that carry the old one get a second notice.
QString TColetaND::AvisoEntregaProgramada(int grupo, int numero)
{
    Dataset observacao(&m_nota.Conexao(), QStringLiteral("select * from dbo.stored_fk_coleta_observacao(:g, :n)"));
    observacao.setParamValues({grupo, numero});
    observacao.open();
    const Field& limite = observacao.fieldByName(QStringLiteral("RET_DATA_LIMITE_ENTREGA"));
    if (observacao.isEmpty() || limite.isNull())
        return {};
    // In Qt formats MM is the month and mm the minutes; swapping their case would print wrong
    // dates without an error.
    const QString formato = QStringLiteral("dd/MM/yyyy hh:mm");
    QString aviso = QStringLiteral("Coleta com entrega programada para ") + limite.asDateTime().toString(formato);
    if (!observacao.fieldByName(QStringLiteral("RET_VOO")).isNull())
        aviso += QStringLiteral(" e Vôo ") + texto(observacao, "RET_SIG_TRANSPORTADORA") + QStringLiteral(" Nr. ") +
                 texto(observacao, "RET_VOO") + QStringLiteral(" com previsão de saída em ") +
                 observacao.fieldByName(QStringLiteral("RET_DATA_PREVISAO_VOO")).asDateTime().toString(formato) +
                 QStringLiteral(" e chegada em ") +
                 observacao.fieldByName(QStringLiteral("RET_DATA_CHEGADA_VOO")).asDateTime().toString(formato) +
                 QStringLiteral(" via ") + texto(observacao, "RET_VIA_VOO_ORIGEM") + QLatin1Char('/') +
                 texto(observacao, "RET_VIA_VOO") + QLatin1Char('.');
    return aviso;
}

// Drops what belonged to the previous order number: the order's observation goes, and
// PreservaDadosPartes returns to 0. The field is cleared just in edit state, while the flag is
// reset in any state.
void TColetaND::NumeroColetaAlterado()
{
    m_nota.Partes.PreservaDadosPartes = 0;
    if (m_nota.EmEdicao())
        m_nota.Qry_NotaDespacho->fieldByName(QStringLiteral("OBSERVACAO_COLETA")).clear();
}

// Links the order to the note and copies its data. True means the copy was carried through; false
// covers a note not in edit, an empty or repeated number, a refusal, and a user who answered no to
// the age question. On success the order's group is written, but COD_COLETA is not: here it is at
// most cleared.
bool TColetaND::VinculaColeta(const QString& siglaGrupo, const QString& numeroTexto)
{
    Dataset& nd = *m_nota.Qry_NotaDespacho;
    if (!m_nota.EmEdicao())
        return false;
    // Reset before the quote import, which sets it to true when the quote was copied; the test
    // near the end relies on that.
    m_nota.ModoAutomatico = false;
    // Number and group form the key, e.g. "123|SP". Leaving the field again with the same pair
    // does nothing, so the copy does not overwrite what was typed since.
    const QString chave = numeroTexto.trimmed() + QLatin1Char('|') + siglaGrupo.trimmed();
    QString& ultima = m_nota.Gravacao.UltimaColetaND;
    if (chave == ultima)
        return false;
    // Stored before the checks, so a refused pair entered again answers false without repeating
    // its message. To have an order processed again, UltimaColetaND must change first.
    ultima = chave;
    if (numeroTexto.trimmed().isEmpty() || siglaGrupo.trimmed().isEmpty())
        return false;
    CotacaoImportadaND = 0;
    korv::db::Connection& conexao = m_nota.Conexao();
    // An unknown sigla gives a null here and 0 in `grupo`. The order lookup receives the null
    // itself, the later queries the integer. A number that does not parse likewise becomes 0.
    const Variant grupoVar = conexao.queryValue(QStringLiteral("select codigo from dbo.grupoempresa where sigla = :s"), {siglaGrupo.trimmed()});
    const int grupo = grupoVar.toInt();
    const int numero = numeroTexto.trimmed().toInt();
    Dataset coleta(&conexao, QStringLiteral("select * from dbo.stored_fk_coleta(:g, :n)"));
    coleta.setParamValues({grupoVar, numero});
    coleta.open();
    // Undoes the link for an order that is not registered or is cancelled. The other refusals
    // leave the typed number in the note and just bring the focus back.
    auto esvazia = [&nd, this] {
        nd.fieldByName(QStringLiteral("COD_COLETA")).clear();
        nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).clear();
        if (Tela.focaColeta)
            Tela.focaColeta();
    };
    // The lookup reports an unregistered order through this column's value, not through an empty
    // result.
    if (texto(coleta, "RETORNA") == QStringLiteral("NÃO")) {
        MensagemSistema(nullptr, QStringLiteral("Coleta não Cadastrada."), MB_ICONWARNING);
        esvazia();
        return false;
    }
    if (!confereUnicoEVerificacao(grupo, siglaGrupo, numero)) {
        if (Tela.focaColeta)
            Tela.focaColeta();
        return false;
    }
    // Comes before the order's own copy, so where both supply a sender, recipient or freight type,
    // the order's value is written last. The `false` makes it ask the user before importing.
    ImportaCotacaoColetaND(siglaGrupo, numeroTexto, false);
    Dataset situacao(&conexao, QStringLiteral("select status, numero_seq_rol from dbo.coleta where cod_grupoempresa = :g and "
                                              "numero_coleta = :n"));
    situacao.setParamValues({grupo, numero});
    situacao.open();
    if (texto(situacao, "STATUS") == QLatin1String("C")) {
        MensagemSistema(nullptr, QStringLiteral("Coleta Cancelada."), MB_ICONWARNING);
        esvazia();
        return false;
    }
    // Collects the disagreements to show them in one message after the copy. Each text begins with
    // ". " because its number is put in front later.
    QStringList avisos;
    if (situacao.fieldByName(QStringLiteral("NUMERO_SEQ_ROL")).isNull())
        avisos << QStringLiteral(". Esta Coleta não foi alocada em Romaneio de Entrega");

    Dataset observacao(&conexao, QStringLiteral("select * from dbo.stored_fk_coleta_observacao(:g, :n)"));
    observacao.setParamValues({grupo, numero});
    observacao.open();
    const QDateTime emissao = observacao.fieldByName(QStringLiteral("RETORNA_DATA_EMISSAO")).asDateTime();
    // Age is counted up to today's midnight, not to the current time. On the 10th, an order issued
    // on the 8th at 00:00 is exactly 172800 seconds old and passes; one issued on the 7th at 23:59
    // brings the question. An invalid or missing issue date skips it.
    if (emissao.isValid() && emissao.secsTo(QDateTime(QDate::currentDate(), QTime(0, 0))) > 2 * 86400) {
        if (MensagemSistema(nullptr, QStringLiteral("Esta coleta foi emitida à mais de 2 dias. O Número digitado esta correto?"),
                            MB_YESNO) != IDYES) {
            // The remembered key loses its number, e.g. "|SP", so the same order typed again
            // differs from it and is asked about again instead of being ignored as a repeat.
            ultima = QLatin1Char('|') + siglaGrupo.trimmed();
            if (Tela.focaColeta)
                Tela.focaColeta();
            return false;
        }
    }
    copia(nd, QStringLiteral("OBSERVACAO_COLETA"), observacao.fieldByName(QStringLiteral("RETORNA_OBSERVACAO")).value());
    // A note with status "E" gets neither the notice in its observation nor the message.
    const QString aviso = texto(nd, "STATUS") == QLatin1String("E") ? QString() : AvisoEntregaProgramada(grupo, numero);
    if (!aviso.isEmpty()) {
        // The notice is put before the note once: a note that already begins with it stays.
        const QString nota = texto(nd, "OBSERVACAO");
        // The notice goes in front, so the cut at 1000 characters takes the end of the old text
        // and leaves the notice whole. The message below is shown even when the text was already
        // there.
        if (!nota.startsWith(aviso))
            copia(nd, QStringLiteral("OBSERVACAO"), (aviso + QLatin1Char(' ') + nota).left(1000));
        MensagemSistema(nullptr, aviso, MB_ICONWARNING);
    }

    // Held at 2 while the order's values go into the note. Both ways out, the normal one and the
    // catch, must put it back to 0, or the flag would outlast this copy.
    m_nota.Partes.PreservaDadosPartes = 2;
    try {
        const QString pagador = texto(coleta, "PAGADOR");
        // "A" from the order leaves the note without a freight type and gives no notice. Any other
        // difference replaces the note's value with the order's and is reported.
        if (pagador == QLatin1String("A")) {
            nd.fieldByName(QStringLiteral("CIF_FOB")).clear();
        } else if (pagador != texto(nd, "CIF_FOB")) {
            // A saved note may be set to follow the payer of its NF-e, which the database decides;
            // its freight type then stays and no notice is given. A note being inserted is not
            // asked about and takes the order's.
            bool segueNFe = false;
            if (!m_nota.Inserindo())
                segueNFe = conexao.queryValue(QStringLiteral("select dbo.getaplicapagadornfe(:g, :n)"),
                                              {nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                                               nd.fieldByName(QStringLiteral("NUMERO_ND")).value()})
                               .toBool();
            if (!segueNFe) {
                avisos << QStringLiteral(". O tipo de frete informado não confere com o informado na Ordem de Coleta");
                copia(nd, QStringLiteral("CIF_FOB"), pagador);
            }
        }
        struct Parte {
            const char* campoND;
            const char* campoColeta;
            const char* pab;
            const char* pabColeta;
            const char* aviso;
        };
        // The notice needs both codes filled and different, yet the order's code is written
        // whenever it has one. With A in the note and B in the order, the user is told and the
        // note ends with B. An order without the party leaves the note's code and PAB untouched.
        for (const Parte& parte : {Parte{"REM_COD_CNPJ_CPF", "COD_CNPJ_CPF_REMETENTE", "REM_ID_PAB", "ID_PAB",
                                         ". O Remetente informado não confere com o informado na Ordem de Coleta"},
                                   Parte{"DEST_COD_CNPJ_CPF", "COD_CNPJ_CPF_DESTINATARIO", "DEST_ID_PAB", "ID_PAB_DEST",
                                         ". O Destinatário informado não confere com o informado na Ordem de Coleta"}}) {
            const QString daColeta = texto(coleta, parte.campoColeta);
            const QString daND = texto(nd, parte.campoND);
            if (!daColeta.isEmpty() && !daND.isEmpty() && daColeta != daND)
                avisos << QString::fromUtf8(parte.aviso);
            if (!daColeta.isEmpty()) {
                copia(nd, QLatin1String(parte.campoND), daColeta);
                // The PAB goes along with the code; left behind, it would still be the one of the
                // party just replaced.
                copia(nd, QLatin1String(parte.pab), coleta.fieldByName(QLatin1String(parte.pabColeta)).value());
            }
        }
        const QString terceiro = texto(coleta, "COD_CNPJ_CPF_TERCEIRO");
        // Unlike the sender and recipient, a third party in the note is reported even when the
        // order has none; in that case the note keeps its own.
        if (!texto(nd, "TER_COD_CNPJ_CPF").isEmpty() && texto(nd, "TER_COD_CNPJ_CPF") != terceiro)
            avisos << QStringLiteral(". O Terceiro informado não confere com o informado na Ordem de Coleta");
        if (!terceiro.isEmpty())
            copia(nd, QStringLiteral("TER_COD_CNPJ_CPF"), terceiro);
        if (!avisos.isEmpty()) {
            // Numbers the texts from 1 and puts each on its own line: two notices read "1. ...;",
            // then "2. ...", with the full stop added after the last.
            QString lista;
            for (int i = 0; i < avisos.size(); ++i)
                lista += (i > 0 ? QStringLiteral(";\r") : QString()) + QString::number(i + 1) + avisos.at(i);
            MensagemSistema(nullptr, QStringLiteral("Atenção! Verifique as seguintes informações:\r") + lista + QLatin1Char('.'),
                            MB_ICONINFORMATION);
        }
        nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).setValue(grupo);
        // Pick-up city and state go in 0 and 1, delivery city and state in 2 and 3. A place
        // without a city code leaves its pair empty, which clears nothing in the note but still
        // reaches the screen.
        QString cidades[4];
        for (const char* lugar : {"LOCAL_COLETA", "LOCAL_ENTREGA"}) {
            const QString prefixo = QLatin1String(lugar);
            const Variant cliente = coleta.fieldByName(prefixo + QStringLiteral("_COD_CNPJ_CPF")).value();
            copia(nd, prefixo + QStringLiteral("_COD_CNPJ_CPF"), cliente);
            // This one is read from the client's record, not from the order; a client without it
            // clears the note's field.
            copia(nd, prefixo + QStringLiteral("_INSEST"),
                  conexao.queryValue(QStringLiteral("select insc_est from dbo.cliente where codigo_cnpj_cpf = :c"), {cliente}));
            for (const char* membro : kMembrosLugar)
                copia(nd, prefixo + QLatin1String(membro), coleta.fieldByName(prefixo + QLatin1String(membro)).value());
            const Variant cidade = coleta.fieldByName(prefixo + QStringLiteral("_COD_CIDADE")).value();
            if (!korv::db::isNullValue(cidade)) {
                Dataset nome(&conexao, QStringLiteral("select descricao, sig_estado from dbo.cidade where codigo = :c"));
                nome.setParamValues({cidade});
                nome.open();
                const int base = prefixo == QLatin1String("LOCAL_COLETA") ? 0 : 2;
                cidades[base] = nome.field(0).asString();
                cidades[base + 1] = nome.field(1).asString();
            }
        }
        if (Tela.mostraCidades)
            Tela.mostraCidades(cidades[0], cidades[1], cidades[2], cidades[3]);
        // True here means the quote was imported and has already set the table type, contents,
        // packing and emergency flag; the order must not overwrite them.
        if (!m_nota.ModoAutomatico) {
            copia(nd, QStringLiteral("TIPO_TABELA"), coleta.fieldByName(QStringLiteral("TIPO_TABELA")).value());
            m_nota.TipoTabelaColetaND = texto(coleta, "TIPO_TABELA").left(1);
            copia(nd, QStringLiteral("AVISTA"), coleta.fieldByName(QStringLiteral("AVISTA")).value());
            copia(nd, QStringLiteral("CONTEUDO"), coleta.fieldByName(QStringLiteral("CONTEUDO")).value());
            copia(nd, QStringLiteral("EMBALAGEM"), coleta.fieldByName(QStringLiteral("EMBALAGEM")).value());
            // The ND knows emergency or none: an order's pick-up, delivery or both emergency is one.
            copia(nd, QStringLiteral("EMERGENCIA_CALC"),
                  texto(coleta, "EMERGENCIA") == QLatin1String("N") ? QStringLiteral("N") : QStringLiteral("S"));
        }
    } catch (...) {
        m_nota.Partes.PreservaDadosPartes = 0;
        throw;
    }
    m_nota.Partes.PreservaDadosPartes = 0;
    // Read back from the note and not from the order, so they hold what was really stored,
    // including a party the order did not have and the note kept.
    m_nota.Partes.CnpjRemetenteND = texto(nd, "REM_COD_CNPJ_CPF");
    m_nota.Partes.CnpjDestinatarioND = texto(nd, "DEST_COD_CNPJ_CPF");
    m_nota.Partes.CnpjTerceiroND = texto(nd, "TER_COD_CNPJ_CPF");
    // For an order with status "L" the creation callback runs instead of the move to the issue
    // date; without that callback the focus stays where it is.
    if (texto(coleta, "STATUS") == QLatin1String("L")) {
        if (m_nota.Gravacao.criaDadosColeta)
            m_nota.Gravacao.criaDadosColeta(m_nota);
    } else if (Tela.focaEmissao) {
        Tela.focaEmissao();
    }
    // Information at the end of a completed link: whatever it answers, the result stays true and
    // nothing is undone.
    const QString emergenciais =
        conexao.queryValue(QStringLiteral("select dbo.stored_verifica_coleta_emergencial_sem_nd_emitida(:r, :g, :n, null)"),
                           {texto(nd, "REM_COD_CNPJ_CPF"), grupo, numero})
            .toString()
            .trimmed();
    if (!emergenciais.isEmpty())
        MensagemSistema(nullptr, emergenciais);
    return true;
}

// Finds the order's quote and either shows it or copies it into the note. With `visualizando` no
// question is asked and no note field is written: just the quote's code is kept and shown.
// Otherwise both answers of the user write to the note, so it should already be in edit state, as
// VinculaColeta makes sure. A blank number, an unknown sigla or an order without a quote ends it
// silently.
void TColetaND::ImportaCotacaoColetaND(const QString& siglaGrupo, const QString& numero, bool visualizando)
{
    if (numero.trimmed().isEmpty() || siglaGrupo.trimmed().isEmpty())
        return;
    korv::db::Connection& conexao = m_nota.Conexao();
    const Variant grupo = conexao.queryValue(QStringLiteral("select codigo from dbo.grupoempresa where sigla = :s"), {siglaGrupo.trimmed()});
    if (korv::db::isNullValue(grupo))
        return;
    // When several quotes name the same order, the one with the lowest code is taken.
    Dataset cotacao(&conexao, QStringLiteral("select * from dbo.cotacao_historico where numero_coleta = :n and "
                                             "cod_grupoempresa_coleta = :g order by cod_cotacao limit 1"));
    cotacao.setParamValues({numero.trimmed().toInt(), grupo});
    cotacao.open();
    if (cotacao.isEmpty())
        return;
    Dataset& nd = *m_nota.Qry_NotaDespacho;
    auto valor = [&cotacao](const char* campo) { return cotacao.fieldByName(QLatin1String(campo)).value(); };
    const bool importa = visualizando ||
                         MensagemSistema(nullptr, QStringLiteral("Esta coleta foi cotada. Verifique se as informações estão "
                                                                 "corretas.\rDeseja importar os dados desta cotação?"),
                                         MB_YESNO | MB_ICONINFORMATION) == IDYES;
    // A declined quote still leaves its mark: seven components get "S" whatever the quote holds,
    // and the other five just when the quote has an amount above zero. A quote with SUFRAMA_VL of
    // 0 leaves SUFRAMA_CALC as it was.
    if (!importa) {
        for (const char* componente : {"ADVALOREM", "COLETA", "ENTREGA", "DESPACHO", "EMERGENCIA", "REDESPACHO", "TARIFA"})
            nd.fieldByName(QLatin1String(componente) + QStringLiteral("_CALC")).setValue(QStringLiteral("S"));
        for (const auto& [componente, campo] : {std::pair{"HOTSITUATION", "HOT_SITUATION_VL"}, {"SUFRAMA", "SUFRAMA_VL"},
                                                {"OUTROS", "OUTROS_VL"}, {"DESCONTO", "DESCONTO_VL"}, {"EMBALAGEM", "EMBALAGEM_VALOR"}})
            if (cotacao.fieldByName(QLatin1String(campo)).asCurrency() > korv::db::Currency())
                nd.fieldByName(QLatin1String(componente) + QStringLiteral("_CALC")).setValue(QStringLiteral("S"));
        return;
    }
    // Set before the return below, so a quote that is merely viewed also leaves its code here.
    CotacaoImportadaND = cotacao.fieldByName(QStringLiteral("COD_COTACAO")).asInteger();
    if (Tela.mostraCotacao)
        Tela.mostraCotacao(CotacaoImportadaND);
    if (visualizando || !m_nota.EmEdicao())
        return;
    // Must stay a named local: it lasts until the method returns and so spans every write below,
    // the cubage rows included. A temporary would end on this very line.
    TNotaDespacho::RegrasSuspensas suspensas(m_nota);
    for (const char* campo : {"REM_COD_CNPJ_CPF", "DEST_COD_CNPJ_CPF", "CIF_FOB"})
        copia(nd, QLatin1String(campo), valor(campo));
    // Tests the freight type just copied from the quote, so it has to follow the loop above. For
    // "T" the quote's own client becomes the third party.
    if (texto(nd, "CIF_FOB") == QLatin1String("T"))
        copia(nd, QStringLiteral("TER_COD_CNPJ_CPF"), valor("COD_CNPJ_CPF"));
    copia(nd, QStringLiteral("CONTEUDO"), valor("TP_CONTEUDO"));
    copia(nd, QStringLiteral("EMBALAGEM"), valor("TP_EMBALAGEM"));
    // A city code that finds no row leaves the note's city and state as they are.
    for (const auto& [origem, prefixo] : {std::pair{"COD_CID_ORIGEM", "REM_"}, {"COD_CID_DESTINO", "DEST_"}}) {
        Dataset cidade(&conexao, QStringLiteral("select descricao, sig_estado from dbo.cidade where codigo = :c"));
        cidade.setParamValues({valor(origem)});
        cidade.open();
        if (!cidade.isEmpty()) {
            copia(nd, QLatin1String(prefixo) + QStringLiteral("CIDADE"), cidade.field(0).value());
            copia(nd, QLatin1String(prefixo) + QStringLiteral("ESTADO"), cidade.field(1).value());
        }
    }
    copia(nd, QStringLiteral("REM_LOCALIZACAO"), valor("LOC_ORIGEM"));
    copia(nd, QStringLiteral("DEST_LOCALIZACAO"), valor("LOCALIZACAO"));
    copia(nd, QStringLiteral("EXT_ID_SERVICO"), valor("ID_SERVICO"));
    const QString tipo = texto(cotacao, "TIPO_TARIFA");
    copia(nd, QStringLiteral("TIPO_TABELA"), tipo);
    // The tariff letter picks the pair of fields to fill: "R" writes SIG_GRUPORODOVIARIO and
    // MOD_RODOVIARIO. The pairs of the other letters are not cleared, and a letter outside this
    // list fills none.
    const std::pair<const char*, const char*> grupos[] = {{"A", "AEREA"}, {"C", "CORREIO"}, {"E", "EXPRESSA"}, {"R", "RODOVIARIO"}};
    for (const auto& [letra, nome] : grupos) {
        if (tipo != QLatin1String(letra))
            continue;
        copia(nd, QStringLiteral("SIG_GRUPO") + QLatin1String(nome), valor("SIG_GRUPO_TARIFA"));
        copia(nd, QStringLiteral("MOD_") + QLatin1String(nome), valor("MOD_GRUPO_TARIFA"));
    }
    if (tipo != QLatin1String("C")) {
        copia(nd, QStringLiteral("SIG_GRUPOGENERALIDADE"), valor("SIG_GEN_TARIFA"));
        copia(nd, QStringLiteral("MOD_GENERALIDADE"), valor("MOD_GEN_TARIFA"));
    }
    Dataset cubagens(&conexao, QStringLiteral("select * from dbo.cotacao_cubagem where cod_cotacao = :c and cod_cnpj_cpf = :cnpj "
                                              "order by sequencia_cubagem"));
    cubagens.setParamValues({CotacaoImportadaND, valor("COD_CNPJ_CPF")});
    cubagens.open();
    // Comes before the totals: the rows' posting rules compute weights of their own, and the
    // quote's totals, written afterwards, are what the note ends with.
    CopiaCubagemND(cubagens);
    for (const auto& [origem, destino] : {std::pair{"PESO_REAL", "QUANT_TOT_PESOREAL"}, {"PESO_CUBADO", "QUANT_TOT_PESOCUBADO"},
                                          {"PESO_TAXADO", "QUANT_TOT_PESOTAXADO"}, {"QTDE_VOL", "QUANT_TOT_VOLUME"},
                                          {"VL_DECLARADO", "VALOR_TOT_NOTA_FISCAL"}, {"TOTAL_FRETE", "VALOR_TOT_FRETE_ND"}})
        copia(nd, QLatin1String(destino), valor(origem));
    const std::pair<const char*, const char*> cobrancas[] = {
        {"AD_VALOREM_VL", "ADVALOREM"}, {"COLETA_VL", "COLETA"},   {"ENTREGA_VL", "ENTREGA"},
        {"DESPACHO_VL", "DESPACHO"},    {"EMERGENCIA_VL", "EMERGENCIA"}, {"REDESPACHO_VL", "REDESPACHO"},
        {"HOT_SITUATION_VL", "HOTSITUATION"}, {"SUFRAMA_VL", "SUFRAMA"}, {"OUTROS_VL", "OUTROS"},
        {"DESCONTO_VL", "DESCONTO"},    {"TARIFA_VL", "TARIFA"},   {"EMBALAGEM_VALOR", "EMBALAGEM"}};
    // The counterpart of the declined quote: each component gets "N" together with the quoted
    // amount. A component set here but missing from the declined branch, or the reverse, would
    // leave the two answers out of step.
    for (const auto& [origem, componente] : cobrancas) {
        nd.fieldByName(QLatin1String(componente) + QStringLiteral("_CALC")).setValue(QStringLiteral("N"));
        nd.fieldByName(QLatin1String(componente) + QStringLiteral("_VALOR")).setValue(valor(origem));
    }
    // Rounds to whole units first, then drops the scale, as raw() counts ten-thousandths: 12.60
    // rounds to 13, raw 130000, and 130000 / 10000 gives 13.
    nd.fieldByName(QStringLiteral("KMRODADO_VALOR")).setValue(qint64(cotacao.fieldByName(QStringLiteral("KM_RODADO_VL")).asCurrency().rounded(0).raw() / 10000));
    // Set last, so an import interrupted by an exception is not taken for a finished one.
    m_nota.ModoAutomatico = true;
}

// The ND's cubage rows become the source's, numbered from 1; their weights are computed again by
// the rows' own posting rules.
void TColetaND::CopiaCubagemND(Dataset& origem)
{
    // An empty source leaves the note's rows alone; it does not empty them.
    if (origem.isEmpty())
        return;
    // Opened before the deletion so that saved rows not yet loaded are replaced too, instead of
    // staying beside the new ones.
    Dataset& linhas = *m_nota.Qry_Cubagem;
    if (!linhas.isActive())
        linhas.open();
    while (!linhas.isEmpty()) {
        linhas.first();
        linhas.deleteRecord();
    }
    int sequencia = 0;
    for (origem.first(); !origem.eof(); origem.next()) {
        linhas.append();
        linhas.fieldByName(QStringLiteral("SEQUENCIA_CUBAGEM")).setValue(++sequencia);
        for (const char* campo : {"SIG_CUBAGEM", "PESO_REAL", "COMPRIMENTO", "ALTURA", "LARGURA", "QTDE_VOLUME", "PADRAO_CUBAGEM"})
            linhas.fieldByName(QLatin1String(campo)).setValue(origem.fieldByName(QLatin1String(campo)).value());
        linhas.fieldByName(QStringLiteral("TOT_PESO_CUBADO")).setValue(0);
        linhas.fieldByName(QStringLiteral("TOTAL_QTDE_CUB")).setValue(0);
        linhas.post();
    }
}

// The source's NF rows are appended to the ND's, numbered from 1 (the ND's saved rows come back
// first); each row goes through the NF rows' own posting rules.
void TColetaND::CopiaNFsND(Dataset& origem)
{
    // Without source rows the note's NF dataset is not even opened.
    if (origem.isEmpty())
        return;
    Dataset& notas = *m_nota.Qry_NotaFiscal;
    if (!notas.isActive())
        notas.open();
    int sequencia = 0;
    for (origem.first(); !origem.eof(); origem.next()) {
        notas.append();
        notas.fieldByName(QStringLiteral("SEQUENCIA_NOTAFISCAL")).setValue(++sequencia);
        for (const char* campo : {"NUMERO_NOTAFISCAL", "DATA_NOTAFISCAL", "VALOR_NOTAFISCAL", "SERIE_NF", "NOTAS"})
            notas.fieldByName(QLatin1String(campo)).setValue(origem.fieldByName(QLatin1String(campo)).value());
        notas.post();
    }
}

// Checks the typed time at which the pick-up was carried out; true means it was accepted. Blank
// text passes unchecked. Otherwise an unreadable date is refused here, a time covered by an
// earlier accepted one passes at once, and the rest is decided by the database, whose non-empty
// answer is the message. The text is stored first and cleared again on refusal.
bool TColetaND::AtualizaRealizacaoColeta(const QString& textoDigitado)
{
    m_nota.Gravacao.DataHoraRealizacaoColeta = textoDigitado;
    m_nota.ModoSilencioso = false;
    if (textoDigitado.trimmed().isEmpty())
        return true;
    const Dataset& nd = *m_nota.Qry_NotaDespacho;
    const QDateTime realizada = QDateTime::fromString(textoDigitado.trimmed(), QStringLiteral("dd/MM/yyyy hh:mm"));
    QString recusa;
    // A screen that issues many notes of one pick-up keeps the last time that passed: a time not
    // before it and not after the clock passes as well (the pick-up's issue is before it, the
    // present after it).
    const QString chave =
        QStringLiteral("realizacao|%1|%2").arg(texto(nd, "COD_GRUPOEMPRESA_COLETA"), texto(nd, "COD_COLETA"));
    // May be null, in which case no time is kept and each readable one goes to the database. The
    // key holds the order's group and number, so a time accepted for one order never serves
    // another.
    const std::shared_ptr<LeiturasPartesND>& leituras = m_nota.Partes.Leituras;
    const QDateTime* aceita = leituras ? leituras->acha<QDateTime>(chave) : nullptr;
    if (!realizada.isValid()) {
        // Checked first, because the comparisons and the query below need a real date. With 10:00
        // accepted and the clock at 11:00, 10:30 passes without a query; 09:30 and 11:30 are asked
        // about.
        recusa = QStringLiteral("Por favor verifique as informações de Data/Hora de Realização da Coleta !");
    } else if (aceita && *aceita <= realizada && realizada <= QDateTime::currentDateTime()) {
        return true;
    } else {
        recusa = m_nota.Conexao()
                     .queryValue(QStringLiteral("select dbo.stored_atualiza_coleta_data_hora_realizada_ext(:g, :n, :dt, null)"),
                                 {nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).value(),
                                  nd.fieldByName(QStringLiteral("COD_COLETA")).value(), realizada})
                     .toString()
                     .trimmed();
    }
    if (recusa.isEmpty()) {
        // A time after the clock is not kept even if the database accepted it, since the shortcut
        // reasons from a time already past.
        if (leituras && realizada <= QDateTime::currentDateTime())
            leituras->guarda(chave, realizada);
        return true;
    }
    MensagemSistema(nullptr, recusa, MB_ICONERROR);
    // Leaves no refused time behind for the save to pick up.
    m_nota.Gravacao.DataHoraRealizacaoColeta.clear();
    return false;
}

// Answers the sender's orders for the note's issue date as an open dataset owned by the caller, or
// null when either value is missing, so the caller must test it. The dataset uses the note's
// connection and should not outlive it.
std::unique_ptr<Dataset> TColetaND::PesquisaColetasRemetente()
{
    const Dataset& nd = *m_nota.Qry_NotaDespacho;
    const QString remetente = texto(nd, "REM_COD_CNPJ_CPF");
    const Field& emissao = nd.fieldByName(QStringLiteral("DATA_EMISSAO"));
    if (remetente.isEmpty() || emissao.isNull())
        return nullptr;
    auto coletas = std::make_unique<Dataset>(&m_nota.Conexao(),
                                             QStringLiteral("select * from dbo.stored_pesquisa_coletas_por_remetente(:r, :dt)"));
    coletas->setCommandTimeout(999);
    coletas->setParamValues({remetente, emissao.value()});
    coletas->open();
    return coletas;
}

// Repeats the linking checks at the save, when another note may have taken the order in the
// meantime. It answers the refusal text instead of showing it; empty means no order is linked or
// both checks passed.
QString TColetaND::RecusaColetaNaGravacao()
{
    const Dataset& nd = *m_nota.Qry_NotaDespacho;
    if (nd.fieldByName(QStringLiteral("COD_COLETA")).isNull() || nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).isNull())
        return {};
    const QVariantList chave{nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).value(),
                             nd.fieldByName(QStringLiteral("COD_COLETA")).value(),
                             nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                             nd.fieldByName(QStringLiteral("NUMERO_ND")).value()};
    if (m_nota.Conexao().queryValue(QStringLiteral("select dbo.stored_coleta_destinatario_unico(:g, :c, :gnd, :nd)"), chave).toString() ==
        QLatin1String("N"))
        return QStringLiteral("Essa coleta possui destinatário único, e já está atrelada a uma outra ND. Por favor verifique!");
    // Reuses the same four values in the order this function expects: the note's group and number
    // (2, 3), then the order's (0, 1).
    return m_nota.Conexao()
        .queryValue(QStringLiteral("select dbo.stored_verifica_coleta_nd(:gnd, :nd, :g, :c)"),
                    {chave.at(2), chave.at(3), chave.at(0), chave.at(1)})
        .toString()
        .trimmed();
}

// Copies the origin note's data into this one. False means just that the origin gave no row or no
// freight type; true also covers a note not in edit, no origin, a repeated origin and a user who
// gave up, so it does not prove that anything was copied.
bool TColetaND::CopiaNDOrigem()
{
    Dataset& nd = *m_nota.Qry_NotaDespacho;
    if (!m_nota.EmEdicao() || nd.fieldByName(QStringLiteral("NUM_ND_ORIGEM")).isNull())
        return true;
    korv::db::Connection& conexao = m_nota.Conexao();
    const QString tipo = texto(nd, "STATUS_CARGA");
    const Variant grupoOrigem = nd.fieldByName(QStringLiteral("NUM_GRUPO_ORIGEM")).value();
    const Variant numeroOrigem = nd.fieldByName(QStringLiteral("NUM_ND_ORIGEM")).value();
    // The same origin, kind and note again: what was copied stays, the rows typed since with it.
    const QString origem = tipo + QLatin1Char('|') + grupoOrigem.toString() + QLatin1Char('|') + numeroOrigem.toString();
    if (origem == m_ultimaOrigem)
        return true;
    // Looks for another note with the same origin. A new note has no number yet and sends 0,
    // because in SQL a comparison with null is never true: with null, note 55 of the same group
    // would go unnoticed.
    const Variant seguidor = conexao.queryValue(
        QStringLiteral("select numero_nd from dbo.nota_despacho where (cod_grupoempresa <> :g or numero_nd <> :n) and "
                       "num_grupo_origem = :go and num_nd_origem = :no limit 1"),
        {nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(), nd.fieldByName(QStringLiteral("NUMERO_ND")).value().isNull()
                                                                          ? Variant(0)
                                                                          : nd.fieldByName(QStringLiteral("NUMERO_ND")).value(),
         grupoOrigem, numeroOrigem});
    // The question appears just when such a note exists. Any answer but yes removes the origin
    // from the note and lets the work go on without it.
    if (!korv::db::isNullValue(seguidor) &&
        MensagemSistema(nullptr, QStringLiteral("Já existe ND de complemento para esta ND original informada. Deseja continuar?"),
                        MB_YESNO | MB_ICONQUESTION) != IDYES) {
        nd.fieldByName(QStringLiteral("NUM_GRUPO_ORIGEM")).clear();
        nd.fieldByName(QStringLiteral("NUM_ND_ORIGEM")).clear();
        return true;
    }
    Dataset resposta(&conexao, QStringLiteral("select * from dbo.stored_notadespacho_reentrega_devolucao(:tp, :g, :n)"));
    resposta.setParamValues({tipo, grupoOrigem, numeroOrigem});
    resposta.open();
    if (resposta.isEmpty() || texto(resposta, "CIF_FOB").isEmpty())
        return false;
    // Remembered after the answer proved usable, so an origin that failed is looked up again on
    // the next call.
    m_ultimaOrigem = origem;
    // Copies by name: each answered column goes to the note's field of the same name, and columns
    // the note lacks are passed over. A column added to the database function therefore reaches
    // the note without a change here, and a null one clears its field. The names are upper-cased
    // for the comparisons below.
    for (int i = 0; i < resposta.fieldCount(); ++i) {
        const QString campo = resposta.field(i).name().toUpper();
        // City and state names are for the screen, which receives them after the loop.
        if (campo.startsWith(QLatin1String("UF_")) || campo.startsWith(QLatin1String("CID_")))
            continue;
        // The origin's pick-up order is taken over for kind "C" alone; for the others the note
        // keeps its own link.
        if ((campo == QLatin1String("COD_GRUPOEMPRESA_COLETA") || campo == QLatin1String("COD_COLETA")) && tipo != QLatin1String("C"))
            continue;
        if (nd.findField(campo))
            copia(nd, campo, resposta.field(i).value());
    }
    if (Tela.mostraCidades)
        Tela.mostraCidades(texto(resposta, "CID_COLETA"), texto(resposta, "UF_COLETA"), texto(resposta, "CID_ENTREGA"),
                           texto(resposta, "UF_ENTREGA"));
    // The cities, then the parties, as their own exits would take them.
    if (m_nota.SaidasCidadesND)
        m_nota.SaidasCidadesND(m_nota);
    SaidaRemetenteND(m_nota);
    SaidaDestinatarioND(m_nota);
    SaidaTerceiroND(m_nota);
    // For these two kinds both row sets are read again with the origin's key, so from here they
    // hold the origin's rows and what was typed in them is gone. They are closed first so that the
    // new parameters take effect on opening. Other kinds keep their rows.
    if (tipo == QLatin1String("D") || tipo == QLatin1String("R")) {
        for (Dataset* linhas : {m_nota.Qry_NotaFiscal, m_nota.Qry_Cubagem}) {
            linhas->close();
            linhas->setParamValues({grupoOrigem, numeroOrigem});
            linhas->open();
        }
    }
    return true;
}
