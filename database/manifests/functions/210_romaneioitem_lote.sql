-- The item save of a manifest, for all the items of a save at once: each item holds the
-- parameters of dbo.stored_iae_romaneioitem (dbo.romaneioitem_entrada), applied as if one after
-- the other in array order, but written set by set:
--   * an item of a manifest that does not exist stops the save; items of a reversed manifest
--     ('C') are refused;
--   * a new item ('I') is refused while its document stands on another manifest's item still in
--     transit; the accepted ones take the next numbers of their manifest in array order, and their
--     documents go on the manifest (dispatch notes and pick-ups in transit, 'R');
--   * a changed item must exist; one moved off (remanejar 'S') is marked and frees its document
--     (before any new item takes it), the others take the values given;
--   * a liquidated item ('E' manifest status) with an occurrence code gives its document the
--     outcome: done closes it, an occurrence frees it; a document that no longer exists leaves a
--     warning in the item's cm_erro_liquidacao; a done delivery records its receiver for the
--     client;
--   * a dispatch note done is delivered by the delivery rule (dbo.stored_atualiza_nota_despacho_
--     data_entrega: date, receiver, RG and status), as the delivery screen records it; a note the
--     rule refuses (a date in the future, an occurrence not resolved, a cancelled note) stops the
--     save.
-- Dispatch notes, whose table carries many indexes, are written once per save and only where a
-- value changes (dbo.romaneio_aplica_nd_pendentes).

create type dbo.romaneioitem_entrada as (
  tipo varchar(1), num_item integer, cod_grp_emp_origem integer, cod_grupoempresa_doc integer, numero_seq integer,
  num_doc varchar(20), remessa_cadastrada varchar(1), tipo_doc varchar(1), dt_emissao timestamp,
  realizada varchar(1), dt_realizada timestamp, nome_recebedor varchar(30), rg_recebedor varchar(15),
  id_recebedor varchar(20), codigo_ocorr varchar(2), rem_dest varchar(40), rem_dest_fone varchar(40),
  endereco varchar(40), bairro varchar(20), cidade varchar(50), cnpj_rem_dest varchar(14), cep varchar(8),
  peso numeric(19,4), cubagem numeric(19,4), qtde integer, romaneio_devolucao varchar(1), remanejar varchar(1),
  frap varchar(1), vl_frete numeric(19,4), avista varchar(1), reclamante varchar(30), reclamante_fone varchar(40),
  doc_inf varchar(23), destinatario varchar(40), cnpj_dest varchar(14), dest_fone varchar(40),
  dest_endereco varchar(40), dest_bairro varchar(40), dest_cidade varchar(50), dest_cep varchar(8), anotacoes text,
  ufrem varchar(2), ufdest varchar(2), sac varchar(1), data_sac timestamp, sigla_origem varchar(3),
  sigla_destino varchar(3), vl_declarado numeric(19,4), recvalor_cod_grupoempresa integer,
  recvalor_numero_nd integer, tipo_servico varchar(1), status_romaneio varchar(1), acao_web varchar(1),
  embalagem varchar(20), baixa_wap boolean, dt_chegada timestamp, dt_saida timestamp, dt_conferencia timestamp,
  id_conteudo integer, id_tracking integer, obs_tracking varchar(1000), prefixo varchar(5)
);

-- The items of the save being written, with their place in the save, the item number they take
-- or have, the refusal of the item and the warning of its document's outcome. Kept for the
-- session, emptied at each commit.
create function dbo.prepara_itens_lote_romaneio()
returns void
language plpgsql as $$
begin
  if to_regclass('pg_temp.romaneioitem_lote') is null then
    -- The item's parameters first, then its place in the save (as unnest ... with ordinality
    -- gives them).
    create temp table romaneioitem_lote (
      like dbo.romaneioitem_entrada,
      ordem   integer not null,
      item    integer,
      nd      integer,
      recusa  varchar(255),
      aviso   varchar(255)
    ) on commit delete rows;
  end if;
  delete from romaneioitem_lote;
end;
$$;

-- An error stops the whole save; its hint names the item ("item=<number>", empty for a new item)
-- that made it, found by saving ever shorter first parts of the save again (only on this path),
-- unless `nomeia_item` is off.
create function dbo.romaneioitem_grava(itens dbo.romaneioitem_entrada[], nomeia_item boolean default true)
returns table (ordem integer, retornanumitem integer, retmsg varchar, cm_erro_liquidacao varchar)
language plpgsql as $$
#variable_conflict use_column
declare
  falta record;
  entrega record;
  recusa varchar;
  mensagem text;
  estado text;
  detalhe text;
  dica text;
begin
  perform dbo.prepara_nd_pendentes_romaneio();
  perform dbo.prepara_itens_lote_romaneio();
  insert into romaneioitem_lote
  select x.*, x.num_item, case when x.num_doc ~ '^\d{1,9}$' then x.num_doc::integer end, null, null
    from unnest(itens) with ordinality x;
  -- The planner must know how few items a save holds, or it scans whole tables to join them.
  analyze romaneioitem_lote;

  -- The manifests.
  select l.ordem, l.num_item, l.cod_grp_emp_origem as g, l.numero_seq as s into falta
    from romaneioitem_lote l
   where not exists (select 1 from dbo.romaneio r
                      where r.cod_grp_emp_origem = l.cod_grp_emp_origem and r.numero_seq = l.numero_seq)
   order by l.ordem limit 1;
  if found then
    raise exception 'Romaneio %-% não cadastrado.', falta.g, falta.s using hint = 'item=' || coalesce(falta.num_item::text, '');
  end if;
  update romaneioitem_lote l set recusa = format('O Romaneio %s-%s foi estornado: o item não foi gravado.',
                                                 l.cod_grp_emp_origem, l.numero_seq)
    from dbo.romaneio r
   where r.cod_grp_emp_origem = l.cod_grp_emp_origem and r.numero_seq = l.numero_seq and r.status = 'C';

  -- New items: refusals, then numbers for the accepted ones.
  update romaneioitem_lote l
     set recusa = nullif(dbo.romaneio_recusa_documento(l.tipo_doc, l.cod_grupoempresa_doc, l.sigla_origem, l.prefixo,
                                                       l.num_doc, l.cod_grp_emp_origem, l.numero_seq), '')
   where l.tipo = 'I' and l.recusa is null;
  -- A note goes on one item: sent again in the same save, the later one is refused.
  update romaneioitem_lote l
     set recusa = format('A Remessa %s já está em outro item deste romaneio.', btrim(l.num_doc))
   where l.tipo = 'I' and l.recusa is null and l.tipo_doc = 'E'
     and exists (select 1 from romaneioitem_lote o
                  where o.tipo = 'I' and o.ordem < l.ordem and o.tipo_doc = 'E'
                    and o.cod_grupoempresa_doc is not distinct from l.cod_grupoempresa_doc
                    and btrim(o.num_doc) = btrim(l.num_doc));
  update romaneioitem_lote l set item = n.proximo
    from (select x.ordem,
                 coalesce((select max(i.num_item) from dbo.romaneioitem i
                            where i.cod_grp_emp_origem = x.cod_grp_emp_origem and i.numero_seq = x.numero_seq), 0)
                 + row_number() over (partition by x.cod_grp_emp_origem, x.numero_seq order by x.ordem) as proximo
            from romaneioitem_lote x where x.tipo = 'I' and x.recusa is null) n
   where n.ordem = l.ordem;

  -- Changed items exist; they are locked until the save ends.
  select l.ordem, l.num_item, l.cod_grp_emp_origem as g, l.numero_seq as s into falta
    from romaneioitem_lote l
   where l.tipo <> 'I' and l.recusa is null
     and not exists (select 1 from dbo.romaneioitem i where i.cod_grp_emp_origem = l.cod_grp_emp_origem
                        and i.numero_seq = l.numero_seq and i.num_item = l.num_item)
   order by l.ordem limit 1;
  if found then
    raise exception 'Item % do Romaneio %-% não cadastrado.', falta.num_item, falta.g, falta.s
      using hint = 'item=' || coalesce(falta.num_item::text, '');
  end if;
  perform 1 from dbo.romaneioitem i join romaneioitem_lote l
      on i.cod_grp_emp_origem = l.cod_grp_emp_origem and i.numero_seq = l.numero_seq and i.num_item = l.num_item
   where l.tipo <> 'I' and l.recusa is null
   order by i.cod_grp_emp_origem, i.numero_seq, i.num_item
     for update of i;

  -- Moved off: marked, with the occurrence that kept them behind when one was given, and their
  -- documents freed.
  update dbo.romaneioitem i set remanejar = 'S', codigo_ocorr = coalesce(nullif(btrim(l.codigo_ocorr), ''), i.codigo_ocorr)
    from romaneioitem_lote l
   where l.tipo <> 'I' and l.recusa is null and l.remanejar = 'S'
     and i.cod_grp_emp_origem = l.cod_grp_emp_origem and i.numero_seq = l.numero_seq and i.num_item = l.num_item;
  insert into romaneio_nd_pendente (cod_grupoempresa, numero_nd, acao)
  select l.cod_grupoempresa_doc, l.nd, 'D'
    from romaneioitem_lote l
    join dbo.nota_despacho n on n.cod_grupoempresa = l.cod_grupoempresa_doc and n.numero_nd = l.nd
   where l.tipo <> 'I' and l.recusa is null and l.remanejar = 'S' and l.tipo_doc = 'E'
     and n.ext_sig_empresa_romaneio_distr = l.cod_grp_emp_origem and n.ext_cod_romaneio_distr = l.numero_seq
   order by l.ordem;
  perform dbo.romaneio_liga_documento(l.tipo_doc, l.cod_grupoempresa_doc, l.sigla_origem, l.num_doc,
                                      l.cod_grp_emp_origem, l.numero_seq, null)
     from romaneioitem_lote l
    where l.tipo <> 'I' and l.recusa is null and l.remanejar = 'S' and l.tipo_doc in ('C', 'A', 'R')
    order by l.ordem;

  -- Changed: the values given.
  update dbo.romaneioitem i set
    remessa_cadastrada = coalesce(nullif(l.remessa_cadastrada, ''), i.remessa_cadastrada),
    remanejar = 'N', dt_emissao = l.dt_emissao, qtde = l.qtde, peso = l.peso, cubagem = l.cubagem,
    vl_frete = l.vl_frete, vl_declarado = l.vl_declarado, frap = coalesce(nullif(l.frap, ''), i.frap),
    avista = coalesce(nullif(l.avista, ''), i.avista), rem_dest = l.rem_dest, cnpj_rem_dest = l.cnpj_rem_dest,
    rem_dest_fone = l.rem_dest_fone, endereco = l.endereco, bairro = l.bairro, cidade = l.cidade, cep = l.cep,
    ufrem = l.ufrem, destinatario = l.destinatario, cnpj_dest = l.cnpj_dest, dest_fone = l.dest_fone,
    dest_endereco = l.dest_endereco, dest_bairro = l.dest_bairro, dest_cidade = l.dest_cidade,
    dest_cep = l.dest_cep, ufdest = l.ufdest, realizada = l.realizada, dt_realizada = l.dt_realizada,
    nome_recebedor = l.nome_recebedor, rg_recebedor = l.rg_recebedor, id_recebedor = l.id_recebedor,
    codigo_ocorr = nullif(btrim(l.codigo_ocorr), ''), sac = l.sac, data_sac = l.data_sac,
    reclamante = l.reclamante, reclamante_fone = l.reclamante_fone, anotacoes = l.anotacoes,
    embalagem = l.embalagem, baixa_wap = coalesce(l.baixa_wap, i.baixa_wap), dt_chegada = l.dt_chegada,
    dt_saida = l.dt_saida, dt_conferencia = l.dt_conferencia, id_conteudo = l.id_conteudo,
    id_tracking = l.id_tracking, obs_tracking = coalesce(l.obs_tracking, i.obs_tracking),
    cm_erro_liquidacao = null
    from romaneioitem_lote l
   where l.tipo <> 'I' and l.recusa is null and coalesce(l.remanejar, 'N') <> 'S'
     and i.cod_grp_emp_origem = l.cod_grp_emp_origem and i.numero_seq = l.numero_seq and i.num_item = l.num_item;

  -- New: written, and their documents put on the manifest.
  insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, tipo_doc,
    prefixo, doc_inf, remessa_cadastrada, remanejar, romaneio_devolucao, dt_emissao, qtde, peso, cubagem, vl_frete,
    vl_declarado, frap, avista, tipo_servico, recvalor_cod_grupoempresa, recvalor_numero_nd, rem_dest,
    cnpj_rem_dest, rem_dest_fone, endereco, bairro, cidade, cep, ufrem, destinatario, cnpj_dest, dest_fone,
    dest_endereco, dest_bairro, dest_cidade, dest_cep, ufdest, sigla_origem, sigla_destino, realizada,
    dt_realizada, nome_recebedor, rg_recebedor, id_recebedor, codigo_ocorr, sac, data_sac, reclamante,
    reclamante_fone, anotacoes, embalagem, baixa_wap, dt_chegada, dt_saida, dt_conferencia, id_conteudo,
    id_tracking, obs_tracking)
  select l.cod_grp_emp_origem, l.numero_seq, l.item, l.cod_grupoempresa_doc, btrim(l.num_doc), l.tipo_doc,
    nullif(btrim(l.prefixo), ''), l.doc_inf, coalesce(nullif(l.remessa_cadastrada, ''), 'S'), 'N',
    coalesce(nullif(l.romaneio_devolucao, ''), 'N'), l.dt_emissao, l.qtde, l.peso, l.cubagem, l.vl_frete,
    l.vl_declarado, coalesce(nullif(l.frap, ''), 'N'), coalesce(nullif(l.avista, ''), 'N'),
    coalesce(nullif(l.tipo_servico, ''), 'N'), l.recvalor_cod_grupoempresa, l.recvalor_numero_nd, l.rem_dest,
    l.cnpj_rem_dest, l.rem_dest_fone, l.endereco, l.bairro, l.cidade, l.cep, l.ufrem, l.destinatario, l.cnpj_dest,
    l.dest_fone, l.dest_endereco, l.dest_bairro, l.dest_cidade, l.dest_cep, l.ufdest, l.sigla_origem,
    l.sigla_destino, l.realizada, l.dt_realizada, l.nome_recebedor, l.rg_recebedor, l.id_recebedor,
    nullif(btrim(l.codigo_ocorr), ''), l.sac, l.data_sac, l.reclamante, l.reclamante_fone, l.anotacoes,
    l.embalagem, coalesce(l.baixa_wap, false), l.dt_chegada, l.dt_saida, l.dt_conferencia, l.id_conteudo,
    l.id_tracking, l.obs_tracking
    from romaneioitem_lote l
   where l.tipo = 'I' and l.recusa is null
   order by l.ordem;
  insert into romaneio_nd_pendente (cod_grupoempresa, numero_nd, acao, grupo, numero, item)
  select l.cod_grupoempresa_doc, l.nd, 'V', l.cod_grp_emp_origem, l.numero_seq, l.item
    from romaneioitem_lote l
    join dbo.nota_despacho n on n.cod_grupoempresa = l.cod_grupoempresa_doc and n.numero_nd = l.nd
   where l.tipo = 'I' and l.recusa is null and l.tipo_doc = 'E'
   order by l.ordem;
  perform dbo.romaneio_liga_documento(l.tipo_doc, l.cod_grupoempresa_doc, l.sigla_origem, l.num_doc,
                                      l.cod_grp_emp_origem, l.numero_seq, l.item)
     from romaneioitem_lote l
    where l.tipo = 'I' and l.recusa is null and l.tipo_doc in ('C', 'A', 'R')
    order by l.ordem;

  -- Liquidated: the outcome on each document.
  update romaneioitem_lote l set aviso = format('Remessa %s não cadastrada: a Nota de Despacho não foi baixada.', l.num_doc)
   where l.recusa is null and l.status_romaneio = 'E' and coalesce(l.remanejar, 'N') <> 'S'
     and coalesce(btrim(l.codigo_ocorr), '') <> '' and l.tipo_doc = 'E'
     and not exists (select 1 from dbo.nota_despacho n
                      where n.cod_grupoempresa = l.cod_grupoempresa_doc and n.numero_nd = l.nd);
  -- A note being returned ('V') is only closed as returned ('D'), below, with no delivery.
  for entrega in
    select l.num_item, l.cod_grupoempresa_doc, l.nd, l.dt_realizada, l.nome_recebedor, l.rg_recebedor,
           l.cod_grp_emp_origem, l.numero_seq
      from romaneioitem_lote l
      join dbo.nota_despacho n on n.cod_grupoempresa = l.cod_grupoempresa_doc and n.numero_nd = l.nd
     where l.recusa is null and l.aviso is null and l.status_romaneio = 'E' and coalesce(l.remanejar, 'N') <> 'S'
       and coalesce(btrim(l.codigo_ocorr), '') <> '' and l.tipo_doc = 'E' and l.realizada = 'S'
       and n.status is distinct from 'V'
     order by l.ordem
  loop
    select e.ret_msg into recusa
      from dbo.stored_atualiza_nota_despacho_data_entrega(
             cod_grupoempresa => entrega.cod_grupoempresa_doc, numero_nd => entrega.nd,
             ext_data_entrega_realizada => entrega.dt_realizada,
             ext_recebedor => left(btrim(entrega.nome_recebedor), 20)::varchar(20), identificacao => null,
             rg => left(btrim(entrega.rg_recebedor), 15)::varchar(15), acao_web => null,
             ext_sig_empresa_romaneio_distr => entrega.cod_grp_emp_origem,
             ext_cod_romaneio_distr => entrega.numero_seq, envio => null, status => 'E', raiseerror => false) e;
    if recusa is not null then
      raise exception 'Remessa %: %', entrega.nd, recusa using hint = 'item=' || coalesce(entrega.num_item::text, '');
    end if;
  end loop;
  insert into romaneio_nd_pendente (cod_grupoempresa, numero_nd, acao, realizada)
  select l.cod_grupoempresa_doc, l.nd, 'B', l.realizada
    from romaneioitem_lote l
   where l.recusa is null and l.aviso is null and l.status_romaneio = 'E' and coalesce(l.remanejar, 'N') <> 'S'
     and coalesce(btrim(l.codigo_ocorr), '') <> '' and l.tipo_doc = 'E'
   order by l.ordem;
  update romaneioitem_lote l
     set aviso = nullif(dbo.romaneio_baixa_documento(l.tipo_doc, l.cod_grupoempresa_doc, l.sigla_origem, l.num_doc,
                                                     l.realizada, l.dt_realizada), '')
   where l.recusa is null and l.status_romaneio = 'E' and coalesce(l.remanejar, 'N') <> 'S'
     and coalesce(btrim(l.codigo_ocorr), '') <> '' and l.tipo_doc in ('C', 'A', 'R');
  update dbo.romaneioitem i set cm_erro_liquidacao = l.aviso
    from romaneioitem_lote l
   where l.aviso is not null and i.cod_grp_emp_origem = l.cod_grp_emp_origem and i.numero_seq = l.numero_seq
     and i.num_item = l.item;
  insert into dbo.cliente_recebedor (cod_cnpj_cpf, ds_recebedor, rg_recebedor, id_recebedor, dt_hora)
  select btrim(l.cnpj_rem_dest), btrim(l.nome_recebedor), l.rg_recebedor, l.id_recebedor,
         coalesce(l.dt_realizada, localtimestamp(0))
    from romaneioitem_lote l
   where l.recusa is null and l.status_romaneio = 'E' and coalesce(l.remanejar, 'N') <> 'S'
     and coalesce(btrim(l.codigo_ocorr), '') <> '' and l.realizada = 'S'
     and coalesce(btrim(l.nome_recebedor), '') <> '' and length(coalesce(btrim(l.cnpj_rem_dest), '')) > 10
   order by l.ordem;

  perform dbo.romaneio_aplica_nd_pendentes();
  return query
  select l.ordem, l.item, coalesce(l.recusa, '')::varchar,
         case when l.status_romaneio = 'E' and l.recusa is null then l.aviso end::varchar
    from romaneioitem_lote l order by l.ordem;
exception when others then
  get stacked diagnostics mensagem = message_text, estado = returned_sqlstate, detalhe = pg_exception_detail,
                          dica = pg_exception_hint;
  if nomeia_item and coalesce(dica, '') not like 'item=%' then
    dica := 'item=' || coalesce(dbo.romaneioitem_que_falha(itens)::text, '');
  end if;
  raise exception using message = mensagem, errcode = estado, detail = detalhe, hint = coalesce(dica, '');
end;
$$;

-- The number of the first item whose save fails, the items before it saved with it (each trial
-- undone): the shortest first part of the save that fails ends with it.
create function dbo.romaneioitem_que_falha(itens dbo.romaneioitem_entrada[])
returns integer
language plpgsql as $$
declare
  falha_ate integer := coalesce(array_length(itens, 1), 0);
  passa_ate integer := 0;
  meio integer;
begin
  while falha_ate - passa_ate > 1 loop
    meio := (passa_ate + falha_ate) / 2;
    begin
      perform dbo.romaneioitem_grava(itens[1:meio], false);
      raise exception using errcode = 'KV001';
    exception
      when sqlstate 'KV001' then passa_ate := meio;
      when others then falha_ate := meio;
    end;
  end loop;
  return itens[falha_ate].num_item;
end;
$$;

-- The items of one save sent as one JSON array (each element the item's parameters by name).
-- Answers per element its position, the item number saved, the refusal text and, for a
-- liquidated item, the warning its document left.
create function dbo.stored_iae_romaneioitem_lote(itens jsonb)
returns table (ordem integer, retornanumitem integer, retmsg varchar, cm_erro_liquidacao varchar)
language sql as $$
  select * from dbo.romaneioitem_grava(array(
    select jsonb_populate_record(null::dbo.romaneioitem_entrada, x.value)
      from jsonb_array_elements(itens) with ordinality x order by x.ordinality))
$$;
