-- The road billing workbench's server side: see database/billing/RODOVIARIO.md for the rules and
-- worked examples.
--
-- The functions that read proofs through vev.faturamento_rod_comprovantes plan their statements
-- with each call's values (plan_cache_mode force_custom_plan): its filters take 0 or null for
-- "any", and a generic plan made for every value would read all the proofs.

-- Whether a service of a group counts its events once per manifest.
create function vev.getservicoeventoporrol(id_grupo integer, id_servico integer) returns boolean
language sql stable as $$
  select coalesce((select s.tp_eventoporrol from vev.tbdservico s
                    where s.id_grupo = $1 and s.id_servico = $2), false)
$$;

-- The manifest (its number) that carries an order, the latest one when several did.
create function vev.romaneio_do_pedido(sigla varchar, prefixo varchar, cd_pedido varchar) returns integer
language sql stable as $$
  select i.numero_seq from dbo.romaneioitem i
   where i.tipo_doc = 'P' and i.sigla_origem = $1 and i.num_doc = $3 and coalesce(i.prefixo, '') = $2
   order by i.numero_seq desc limit 1
$$;

-- A proof status as the server sends it to the lists: its text alone ("Recebido"). A mark the
-- clerk sets reads "Recebido - 5"; only such texts are saved.
create function vev.texto_status_comprovante(id_status integer) returns varchar
language sql stable as $$
  select s.ds_status from vev.tbdcomprovantestatus s where s.id_status = $1
$$;

-- Whether an order is the first (lowest id) order with proofs of its service on the manifest
-- that carries it (its latest one): for a service counted per manifest, that order bills the
-- manifest's event.
create function vev.primeiro_do_romaneio(p_id_pedido integer, p_sigla varchar, p_id_grupo integer, p_id_servico integer,
                                         p_id_romaneio integer) returns boolean
language sql stable as $$
  select not exists (
    select 1 from dbo.romaneioitem i
      join vev.pedido o on o.sig_grupo = i.sigla_origem and o.cd_pedido = i.num_doc and o.cd_prefixo = coalesce(i.prefixo, '')
      join vev.tbdprefixo ox on ox.id_grupo = p_id_grupo and ox.cd_prefixo = o.cd_prefixo
     where i.tipo_doc = 'P' and i.sigla_origem = p_sigla and i.numero_seq = p_id_romaneio
       and o.id_pedido < p_id_pedido and ox.id_servico = p_id_servico
       and vev.romaneio_do_pedido(o.sig_grupo, o.cd_prefixo, o.cd_pedido) = p_id_romaneio
       and exists (select 1 from vev.tbdnotafiscalcomprovantes k where k.id_pedido = o.id_pedido))
$$;

-- The proofs of the period (issue date of the order, or the date the proof was received when
-- tp_data is -1; no dates: any), of a group, service, pouch and biller (0 or null: any), of the
-- pouches (0 standing for proofs without a pouch) and orders listed (null: any), with the values
-- each would bill: tariff = events x the service's event rate, ad valorem = NF value x its rate,
-- freight = both. An order's events are billed on its first NF (its lowest NF number): its own
-- count, or for a service counted per manifest one when it is the manifest's first order
-- (vev.primeiro_do_romaneio) and none off a manifest; a courtesy order bills nothing.
-- id_usuario: who last handled the proof.
create function vev.faturamento_rod_comprovantes(dt_ini date, dt_fim date, id_grupo integer, id_servico integer,
                                                 tp_data smallint, id_malote integer, id_faturista integer,
                                                 malotes integer[] default null, pedidos integer[] default null)
returns table (id_grupo integer, cd_prefixo varchar, id_pedido integer, cd_pedido varchar, cd_notafiscal varchar,
               id_malote integer, id_status integer, vl_notafiscal numeric, dt_emissao timestamp,
               dt_entrega timestamp, dt_recebimento timestamp, seq_planfat integer, id_servico integer,
               tp_eventoporrol boolean, id_romaneio integer, qt_eventos integer, vl_advalorem numeric,
               vl_tarifa numeric, vl_frete numeric, id_prefatura integer, id_fatura integer, id_usuario integer)
language sql stable as $$
  with base as (
    select c.id_grupo, c.cd_prefixo, c.id_pedido, p.cd_pedido, p.sig_grupo, c.cd_notafiscal, c.id_malote,
           c.id_status, c.vl_notafiscal, p.dt_emissao, p.dt_entrega, c.dt_recebimento, p.seq_planfat,
           x.id_servico, coalesce(s.tp_eventoporrol, false) as tp_eventoporrol, c.id_usuario,
           case when p.dt_cortesia is null then p.qt_eventos else 0 end as qt_eventos,
           case when p.dt_cortesia is null then coalesce(s.vl_evento, 0) else 0 end as vl_evento,
           case when p.dt_cortesia is null then coalesce(s.pc_advalorem, 0) else 0 end as pc_advalorem,
           not exists (select 1 from vev.tbdnotafiscalcomprovantes o
                        where o.id_pedido = c.id_pedido and o.id_grupo = c.id_grupo and o.cd_prefixo = c.cd_prefixo
                          and o.cd_notafiscal < c.cd_notafiscal) as primeira_nf
      from vev.tbdnotafiscalcomprovantes c
      join vev.pedido p on p.id_pedido = c.id_pedido
      left join vev.tbdprefixo x on x.id_grupo = c.id_grupo and x.cd_prefixo = c.cd_prefixo
      left join vev.tbdservico s on s.id_grupo = c.id_grupo and s.id_servico = x.id_servico
     where (coalesce($3, 0) = 0 or c.id_grupo = $3)
       and (coalesce($4, 0) = 0 or x.id_servico = $4)
       and ($6 is null or c.id_malote = $6)
       and ($8 is null or coalesce(c.id_malote, 0) = any ($8))
       and ($9 is null or c.id_pedido = any ($9))
       and (coalesce($7, 0) = 0 or c.id_usuario = $7)
       and ($1 is null or case when coalesce($5, 0) = -1
                               then c.dt_recebimento >= $1 and c.dt_recebimento < $2 + 1
                               else p.dt_emissao >= $1 and p.dt_emissao < $2 + 1 end)
  ), comrol as (
    select b.*, case when b.tp_eventoporrol then vev.romaneio_do_pedido(b.sig_grupo, b.cd_prefixo, b.cd_pedido) end as id_romaneio
      from base b
  ), eventos as (
    select r.*,
           case when not r.primeira_nf then 0
                when not r.tp_eventoporrol then r.qt_eventos
                when r.id_romaneio is null or r.qt_eventos = 0 then 0
                when vev.primeiro_do_romaneio(r.id_pedido, r.sig_grupo, r.id_grupo, r.id_servico, r.id_romaneio) then 1
                else 0 end as eventos
      from comrol r
  )
  select e.id_grupo, e.cd_prefixo, e.id_pedido, e.cd_pedido, e.cd_notafiscal, e.id_malote, e.id_status,
         e.vl_notafiscal, e.dt_emissao, e.dt_entrega, e.dt_recebimento, e.seq_planfat, e.id_servico,
         e.tp_eventoporrol, e.id_romaneio, e.eventos,
         round(e.vl_notafiscal * e.pc_advalorem, 4), round(e.eventos * e.vl_evento, 4),
         round(e.vl_notafiscal * e.pc_advalorem, 4) + round(e.eventos * e.vl_evento, 4),
         i.id_prefatura, case when f.numero_fat is not null and pf.numero_fat is not null then pf.numero_fat end,
         e.id_usuario
    from eventos e
    left join vev.tbdprefaturaitem i
      on (i.id_grupo, i.cd_prefixo, i.id_pedido, i.cd_notafiscal) = (e.id_grupo, e.cd_prefixo, e.id_pedido, e.cd_notafiscal)
    left join vev.tbdprefatura pf on pf.id_prefatura = i.id_prefatura
    left join dbo.fatura f on f.cod_grupoempresa = pf.cod_grupoempresa and f.numero_fat = pf.numero_fat
                          and f.status_pcbi in ('B', 'I', 'T')
$$;

-- The invoicing summary's counts kept per pouch (vev.tbdresumofaturamento): the pouches given are
-- summed again from their proofs (pouch 0: the proofs without a pouch).
create function vev.resumo_faturamento_recalcula(p_malotes integer[]) returns void
language plpgsql set plan_cache_mode = force_custom_plan as $$
#variable_conflict use_column
begin
  if coalesce(cardinality(p_malotes), 0) = 0 then
    return;
  end if;
  delete from vev.tbdresumofaturamento r where r.id_malote = any (p_malotes);
  insert into vev.tbdresumofaturamento (id_malote, id_grupo, id_servico, id_usuario, dt_emissao, dt_recebimento,
                                        qt_total, qt_transito, qt_recebidas, qt_extraviadas, qt_devolvidas,
                                        qt_liberadas, qt_prefatura, vl_advalorem, vl_tarifa, vl_frete, qt_eventos)
  select coalesce(c.id_malote, 0), c.id_grupo, coalesce(c.id_servico, 0), coalesce(c.id_usuario, 0), c.dt_emissao::date,
         c.dt_recebimento::date, count(*), count(*) filter (where c.id_status not in (5, 6, 7)),
         count(*) filter (where c.id_status = 5), count(*) filter (where c.id_status = 6),
         count(*) filter (where c.id_status = 7), count(*) filter (where c.id_status = 5 and c.id_prefatura is null),
         count(*) filter (where c.id_prefatura is not null), sum(c.vl_advalorem), sum(c.vl_tarifa), sum(c.vl_frete),
         sum(c.qt_eventos)
    from vev.faturamento_rod_comprovantes(null, null, null, null, null, null, null, p_malotes) c
   group by 1, 2, 3, 4, 5, 6;
end $$;

-- The pouches whose counts a change of orders touches: those of their proofs and, for services
-- counted per manifest, of the other orders on their manifests (the first order of a manifest
-- bills its event).
create function vev.resumo_faturamento_malotes_dos_pedidos(p_pedidos integer[]) returns integer[]
language sql stable as $$
  with afetados as (
    select unnest(p_pedidos) as id_pedido
    union
    select o.id_pedido
      from vev.pedido p
      join dbo.romaneioitem i on i.tipo_doc = 'P' and i.sigla_origem = p.sig_grupo and i.num_doc = p.cd_pedido
                             and coalesce(i.prefixo, '') = p.cd_prefixo
      join dbo.romaneioitem j on j.tipo_doc = 'P' and j.sigla_origem = i.sigla_origem and j.numero_seq = i.numero_seq
      join vev.pedido o on o.sig_grupo = j.sigla_origem and o.cd_pedido = j.num_doc and o.cd_prefixo = coalesce(j.prefixo, '')
     where p.id_pedido = any (p_pedidos)
  )
  select coalesce(array_agg(distinct coalesce(c.id_malote, 0)), '{}')
    from afetados a join vev.tbdnotafiscalcomprovantes c on c.id_pedido = a.id_pedido
$$;

-- Triggers that keep vev.tbdresumofaturamento: proofs written, orders whose issue date, key,
-- events or courtesy changed, pre-invoice items, manifests' orders, and a group's prefixes and
-- services. They plan for each statement's own transition rows: a plan kept from a one-row
-- statement (a handling stamp) would join the 5,000 rows of a save row by row.
create function vev.tg_resumo_comprovantes() returns trigger
language plpgsql set plan_cache_mode = force_custom_plan as $$
#variable_conflict use_column
declare
  malotes integer[];
  pedidos integer[];
begin
  if tg_op = 'INSERT' then
    select array_agg(distinct n.id_pedido) into pedidos from novos n;
  elsif tg_op = 'DELETE' then
    select array_agg(distinct v.id_pedido) into pedidos from velhos v;
    select array_agg(distinct coalesce(v.id_malote, 0)) into malotes from velhos v;
  else
    -- The rows whose key or counted columns changed, old and new (a handling stamp alone changes
    -- no count); set differences, so that a save of thousands of rows is not a join row by row.
    with mudadas as (
      (select n.id_grupo, n.cd_prefixo, n.id_pedido, n.cd_notafiscal, n.id_malote, n.id_status, n.vl_notafiscal,
              n.dt_recebimento, n.id_usuario from novos n
       except
       select v.id_grupo, v.cd_prefixo, v.id_pedido, v.cd_notafiscal, v.id_malote, v.id_status, v.vl_notafiscal,
              v.dt_recebimento, v.id_usuario from velhos v)
      union all
      (select v.id_grupo, v.cd_prefixo, v.id_pedido, v.cd_notafiscal, v.id_malote, v.id_status, v.vl_notafiscal,
              v.dt_recebimento, v.id_usuario from velhos v
       except
       select n.id_grupo, n.cd_prefixo, n.id_pedido, n.cd_notafiscal, n.id_malote, n.id_status, n.vl_notafiscal,
              n.dt_recebimento, n.id_usuario from novos n)
    )
    select array_agg(distinct m.id_pedido), array_agg(distinct coalesce(m.id_malote, 0)) into pedidos, malotes
      from mudadas m;
  end if;
  if pedidos is null and malotes is null then
    return null;
  end if;
  perform vev.resumo_faturamento_recalcula(
    array(select distinct m from unnest(coalesce(malotes, '{}') || vev.resumo_faturamento_malotes_dos_pedidos(coalesce(pedidos, '{}'))) m));
  return null;
end $$;

create function vev.tg_resumo_pedidos() returns trigger
language plpgsql set plan_cache_mode = force_custom_plan as $$
#variable_conflict use_column
declare
  pedidos integer[];
begin
  -- The orders whose counted columns changed (a set difference: an update of every order is not
  -- a join row by row).
  select array_agg(distinct m.id_pedido) into pedidos
    from (select n.id_pedido, n.dt_emissao, n.qt_eventos, n.dt_cortesia, n.sig_grupo, n.cd_prefixo, n.cd_pedido from novos n
          except
          select v.id_pedido, v.dt_emissao, v.qt_eventos, v.dt_cortesia, v.sig_grupo, v.cd_prefixo, v.cd_pedido from velhos v) m;
  if pedidos is not null then
    perform vev.resumo_faturamento_recalcula(vev.resumo_faturamento_malotes_dos_pedidos(pedidos));
  end if;
  return null;
end $$;

create function vev.tg_resumo_prefatura() returns trigger
language plpgsql set plan_cache_mode = force_custom_plan as $$
#variable_conflict use_column
declare
  malotes integer[];
begin
  if tg_op = 'DELETE' then
    select array_agg(distinct coalesce(c.id_malote, 0)) into malotes
      from velhos v join vev.tbdnotafiscalcomprovantes c
        on (c.id_grupo, c.cd_prefixo, c.id_pedido, c.cd_notafiscal) = (v.id_grupo, v.cd_prefixo, v.id_pedido, v.cd_notafiscal);
  else
    select array_agg(distinct coalesce(c.id_malote, 0)) into malotes
      from novos n join vev.tbdnotafiscalcomprovantes c
        on (c.id_grupo, c.cd_prefixo, c.id_pedido, c.cd_notafiscal) = (n.id_grupo, n.cd_prefixo, n.id_pedido, n.cd_notafiscal);
  end if;
  perform vev.resumo_faturamento_recalcula(malotes);
  return null;
end $$;

create function vev.tg_resumo_romaneio() returns trigger
language plpgsql set plan_cache_mode = force_custom_plan as $$
#variable_conflict use_column
declare
  pedidos integer[];
begin
  if tg_op in ('INSERT', 'UPDATE') then
    select array_agg(p.id_pedido) into pedidos
      from novos n join vev.pedido p on p.sig_grupo = n.sigla_origem and p.cd_pedido = n.num_doc
                                    and p.cd_prefixo = coalesce(n.prefixo, '')
     where n.tipo_doc = 'P';
  end if;
  if tg_op in ('DELETE', 'UPDATE') then
    select coalesce(pedidos, '{}') || coalesce(array_agg(p.id_pedido), '{}') into pedidos
      from velhos v join vev.pedido p on p.sig_grupo = v.sigla_origem and p.cd_pedido = v.num_doc
                                     and p.cd_prefixo = coalesce(v.prefixo, '')
     where v.tipo_doc = 'P';
    -- The orders the removed items left behind on their manifests.
    select pedidos || coalesce(array_agg(o.id_pedido), '{}') into pedidos
      from velhos v
      join dbo.romaneioitem j on j.tipo_doc = 'P' and j.sigla_origem = v.sigla_origem and j.numero_seq = v.numero_seq
      join vev.pedido o on o.sig_grupo = j.sigla_origem and o.cd_pedido = j.num_doc and o.cd_prefixo = coalesce(j.prefixo, '')
     where v.tipo_doc = 'P';
  end if;
  if coalesce(cardinality(pedidos), 0) > 0 then
    perform vev.resumo_faturamento_recalcula(vev.resumo_faturamento_malotes_dos_pedidos(pedidos));
  end if;
  return null;
end $$;

-- A group's prefixes or services changed: its pouches are summed again.
create function vev.tg_resumo_servicos() returns trigger
language plpgsql set plan_cache_mode = force_custom_plan as $$
#variable_conflict use_column
declare
  grupos integer[];
begin
  if tg_op = 'INSERT' then
    select array_agg(distinct n.id_grupo) into grupos from novos n;
  elsif tg_op = 'DELETE' then
    select array_agg(distinct v.id_grupo) into grupos from velhos v;
  else
    select array_agg(distinct g) into grupos
      from (select n.id_grupo from novos n union select v.id_grupo from velhos v) t(g);
  end if;
  perform vev.resumo_faturamento_recalcula(
    array(select distinct coalesce(c.id_malote, 0) from vev.tbdnotafiscalcomprovantes c where c.id_grupo = any (grupos)));
  return null;
end $$;

create trigger resumo_insere after insert on vev.tbdnotafiscalcomprovantes
  referencing new table as novos for each statement execute function vev.tg_resumo_comprovantes();
create trigger resumo_altera after update on vev.tbdnotafiscalcomprovantes
  referencing old table as velhos new table as novos for each statement execute function vev.tg_resumo_comprovantes();
create trigger resumo_exclui after delete on vev.tbdnotafiscalcomprovantes
  referencing old table as velhos for each statement execute function vev.tg_resumo_comprovantes();
create trigger resumo_altera after update on vev.pedido
  referencing old table as velhos new table as novos for each statement execute function vev.tg_resumo_pedidos();
create trigger resumo_insere after insert on vev.tbdprefaturaitem
  referencing new table as novos for each statement execute function vev.tg_resumo_prefatura();
create trigger resumo_exclui after delete on vev.tbdprefaturaitem
  referencing old table as velhos for each statement execute function vev.tg_resumo_prefatura();
create trigger resumo_rodoviario_insere after insert on dbo.romaneioitem
  referencing new table as novos for each statement execute function vev.tg_resumo_romaneio();
create trigger resumo_rodoviario_altera after update on dbo.romaneioitem
  referencing old table as velhos new table as novos for each statement execute function vev.tg_resumo_romaneio();
create trigger resumo_rodoviario_exclui after delete on dbo.romaneioitem
  referencing old table as velhos for each statement execute function vev.tg_resumo_romaneio();
create trigger resumo_insere after insert on vev.tbdprefixo
  referencing new table as novos for each statement execute function vev.tg_resumo_servicos();
create trigger resumo_altera after update on vev.tbdprefixo
  referencing old table as velhos new table as novos for each statement execute function vev.tg_resumo_servicos();
create trigger resumo_exclui after delete on vev.tbdprefixo
  referencing old table as velhos for each statement execute function vev.tg_resumo_servicos();
create trigger resumo_insere after insert on vev.tbdservico
  referencing new table as novos for each statement execute function vev.tg_resumo_servicos();
create trigger resumo_altera after update on vev.tbdservico
  referencing old table as velhos new table as novos for each statement execute function vev.tg_resumo_servicos();
create trigger resumo_exclui after delete on vev.tbdservico
  referencing old table as velhos for each statement execute function vev.tg_resumo_servicos();

-- The invoicing summary: one row per pouch, service and road group, summed from the counts kept
-- per pouch (vev.tbdresumofaturamento). Its counts are of proofs (NFs): in total, in transit,
-- received, lost, returned, received and on no pre-invoice, on a pre-invoice.
create function vev.stored_faturamento_operacao_rodoviaria(
  p_dt_ini date, p_dt_fim date, p_id_grupo integer, p_id_servico integer, p_idgrporig integer, p_tpincorig boolean,
  p_idgrpdest integer, p_tpincdest boolean, p_modelorelatorio smallint, p_id_romaneio integer, p_tblname varchar,
  p_tp_data smallint, p_id_cc_periodo integer, p_debug boolean, p_id_malote integer, p_id_session varchar,
  p_id_faturista integer)
returns table (sel varchar, id_malote integer, id_servico integer, ds_servico varchar, qt_total integer,
               id_grupo integer, ds_grupo varchar, qt_transito integer, qt_entregues integer, qt_pendentes integer,
               qt_enviadas integer, vl_advalorem_total numeric, vl_tarifa_total numeric, vl_frete_total numeric,
               qt_eventos_total integer, qt_liberada integer, qt_enc_total integer, id_relatorio_item integer)
language plpgsql stable set plan_cache_mode = force_custom_plan as $$
#variable_conflict use_column
begin
  if p_modelorelatorio <> 1 then
    raise exception 'O resumo é o modelo 1; o detalhe é lido por vev.stored_faturamento_operacao_rodoviaria_detalhe.';
  end if;
  -- One branch per kind of period, each by its own date's index; the other is left out whole.
  return query
  with celulas as (
    select r.* from vev.tbdresumofaturamento r
     where coalesce(p_tp_data, 0) <> -1 and r.dt_emissao >= p_dt_ini and r.dt_emissao <= p_dt_fim
    union all
    select r.* from vev.tbdresumofaturamento r
     where coalesce(p_tp_data, 0) = -1 and r.dt_recebimento >= p_dt_ini and r.dt_recebimento <= p_dt_fim
  )
  select 'N'::varchar, nullif(c.id_malote, 0), nullif(c.id_servico, 0), coalesce(r.ds_relatorio_item, 'SEM SERVIÇO')::varchar,
         sum(c.qt_total)::integer, c.id_grupo, g.ds_grupo, sum(c.qt_transito)::integer, sum(c.qt_recebidas)::integer,
         sum(c.qt_extraviadas)::integer, sum(c.qt_devolvidas)::integer, sum(c.vl_advalorem), sum(c.vl_tarifa),
         sum(c.vl_frete), sum(c.qt_eventos)::integer, sum(c.qt_liberadas)::integer, sum(c.qt_prefatura)::integer,
         nullif(c.id_servico, 0)
    from celulas c
    join vev.tbdgrupo g on g.id_grupo = c.id_grupo
    left join vev.tbdconfigrelitem r on r.id_item = c.id_servico
   where (coalesce(p_id_grupo, 0) = 0 or c.id_grupo = p_id_grupo)
     and (coalesce(p_id_servico, 0) = 0 or c.id_servico = p_id_servico)
     and (p_id_malote is null or c.id_malote = p_id_malote)
     and (coalesce(p_id_faturista, 0) = 0 or c.id_usuario = p_id_faturista)
   group by c.id_malote, c.id_servico, r.ds_relatorio_item, c.id_grupo, g.ds_grupo
   order by c.id_malote, r.ds_relatorio_item, g.ds_grupo;
end $$;

-- The session's list of selected summary rows: 'E' empties it, 'I' adds the pouches given.
create function vev.stored_faturamento_operacao_rodoviaria_resumo_selecao(tipo varchar, session varchar,
                                                                          malotes integer[])
returns void
language plpgsql as $$
#variable_conflict use_column
begin
  if tipo = 'E' then
    delete from tempdb.faturamento_rod_selecao s where s.id_sessao = session;
  elsif tipo = 'I' then
    insert into tempdb.faturamento_rod_selecao (id_sessao, id_malote)
    select distinct session, coalesce(m, 0) from unnest(malotes) m
    on conflict do nothing;
  else
    raise exception 'Tipo de seleção inválido: %.', tipo;
  end if;
end $$;

-- The change log of the orders a detail query listed; one per database session.
create function vev.prepara_pedmalotealteracao() returns void
language plpgsql as $$
#variable_conflict use_column
begin
  if to_regclass('pg_temp.pedmalotealteracao') is null then
    create temp table pedmalotealteracao (
      id_grupo       integer,
      cd_prefixo     varchar(5),
      id_pedido      integer,
      cd_notafiscal  varchar(7),
      dt_alteracao   timestamp,
      seq            integer generated always as identity
    );
    create index on pg_temp.pedmalotealteracao (id_grupo, cd_prefixo, id_pedido, cd_notafiscal);
  else
    truncate pg_temp.pedmalotealteracao restart identity;
  end if;
end $$;

-- The detail of the selected pouches (the session's list; pouch 0 stands for proofs without a
-- pouch): one row per order and NF, also written to the change log.
create function vev.stored_faturamento_operacao_rodoviaria_detalhe(
  p_dt_ini date, p_dt_fim date, p_id_grupo integer, p_id_servico integer, p_tp_data smallint, p_id_malote integer,
  p_id_session varchar, p_id_faturista integer)
returns table (sel varchar, id_malote integer, cd_notafiscal varchar, cd_pedido varchar, cd_emergencycode varchar,
               ds_status_comprovante varchar, vl_notafiscal numeric, "Vl.Query VEV" numeric, vl_advalorem numeric,
               vl_tarifa numeric, vl_frete numeric, eventos integer, id_romaneio integer, cd_prefixo varchar,
               ds_origem varchar, ds_destino varchar, ds_observacao varchar, dt_entrega timestamp, dt_coleta timestamp,
               tempo integer, dt_limite timestamp, variacao integer, ds_ocorrencia varchar, ds_status varchar,
               ds_cidade_origem varchar, ds_cidade_destino varchar, km_rodado integer, grp_coleta integer,
               nr_coleta integer, qt_volumes integer, vl_ctrc numeric, grp_nd integer, nr_nd integer,
               end_origem varchar, end_destino varchar, fcw integer, frj integer, fsp integer, "4cw" integer,
               "4rj" integer, "4sp" integer, "6cw" integer, "6rj" integer, "6sp" integer, "12cw" integer,
               "12rj" integer, "12sp" integer, seq_planfat integer, dt_alteracaoce timestamp,
               dt_emissao timestamp, ds_requisitante varchar, cd_placa varchar, cd_ceporig varchar, cd_cepdest varchar,
               ds_classificacaoorig varchar, ds_classificacaodest varchar, ds_tpromaneio varchar, recalc varchar,
               id_grupo integer, id_pedido integer, id_grupo_romaneio integer, id_origem integer, id_cliente integer,
               ds_servico varchar, cd_chamado varchar, ds_prazo varchar, dt_almoxarifado timestamp,
               dt_fechamento timestamp, id_statusvalidacaofaturamento integer, ds_statusvalidacaofaturamento varchar,
               vl_advalorem_total numeric, vl_tarifa_total numeric, vl_frete_total numeric, qt_enc_total integer,
               tp_bomparafaturar boolean, id_status_comprovante integer, id_relatorio_item integer,
               qt_eventos_total integer, id_servico integer, id_prefatura integer, id_fatura integer,
               dt_alteracao timestamp)
language plpgsql set plan_cache_mode = force_custom_plan as $$
#variable_conflict use_column
declare
  selecionados integer[];
begin
  select array_agg(s.id_malote) into selecionados from tempdb.faturamento_rod_selecao s where s.id_sessao = p_id_session;
  perform vev.prepara_pedmalotealteracao();
  create temp table if not exists detalhe_rod on commit drop as
    select * from vev.faturamento_rod_comprovantes(null, null, null, null, null, null, null) limit 0;
  truncate pg_temp.detalhe_rod;
  insert into pg_temp.detalhe_rod
  select c.* from vev.faturamento_rod_comprovantes(p_dt_ini, p_dt_fim, p_id_grupo, p_id_servico, p_tp_data, null,
                                                   p_id_faturista, coalesce(selecionados, '{}')) c
   where p_id_malote is null or c.id_malote = p_id_malote;
  insert into pg_temp.pedmalotealteracao (id_grupo, cd_prefixo, id_pedido, cd_notafiscal)
  select d.id_grupo, d.cd_prefixo, d.id_pedido, d.cd_notafiscal from pg_temp.detalhe_rod d;
  -- Tempo: days from issue to delivery; Variação: days delivered after the limit (negative: before);
  -- Vl.Query VEV: the NF value the road operation keeps on the order, beside the proof's.
  return query
  select 'N'::varchar, d.id_malote, d.cd_notafiscal, d.cd_pedido, x.cd_emergencycode,
         vev.texto_status_comprovante(d.id_status), d.vl_notafiscal, x.vl_notafiscal_pedido, d.vl_advalorem, d.vl_tarifa,
         d.vl_frete, d.qt_eventos, coalesce(d.id_romaneio, x.id_romaneio), d.cd_prefixo, x.ds_nomeorig,
         x.ds_nomedest, x.ds_observacao, d.dt_entrega, x.dt_coleta,
         (d.dt_entrega::date - d.dt_emissao::date)::integer, x.dt_limite,
         (d.dt_entrega::date - x.dt_limite::date)::integer, x.ds_ocorrencia, x.ds_status, x.ds_cidadeorig,
         x.ds_cidadedest, x.km_rodado, x.grp_coleta, x.nr_coleta, x.qt_volumes, x.vl_ctrc, x.grp_nd, x.nr_nd,
         x.ds_enderecoorig, x.ds_enderecodest, x.qt_fcw, x.qt_frj, x.qt_fsp, x.qt_4cw, x.qt_4rj, x.qt_4sp,
         x.qt_6cw, x.qt_6rj, x.qt_6sp, x.qt_12cw, x.qt_12rj, x.qt_12sp, d.seq_planfat, k.dt_seq, d.dt_emissao, x.ds_requisitante, x.cd_placa,
         x.cd_ceporig, x.cd_cepdest, x.ds_classificacaoorig, x.ds_classificacaodest, x.ds_tpromaneio, 'N'::varchar,
         d.id_grupo, d.id_pedido, x.id_grupo_romaneio, x.id_origem, x.id_cliente,
         coalesce(r.ds_relatorio_item, 'SEM SERVIÇO')::varchar, x.cd_chamado, x.ds_prazo, x.dt_almoxarifado,
         x.dt_fechamentorol, x.id_validacaomotivo, vm.ds_validacaomotivo,
         sum(d.vl_advalorem) over pedido, sum(d.vl_tarifa) over pedido, sum(d.vl_frete) over pedido,
         (count(d.id_prefatura) over pedido)::integer, d.id_status = 5 and d.dt_entrega is not null, d.id_status,
         d.id_servico, (sum(d.qt_eventos) over pedido)::integer, d.id_servico, d.id_prefatura, d.id_fatura,
         null::timestamp
    from pg_temp.detalhe_rod d
    join vev.vw_pedido_exibicao x on x.id_pedido = d.id_pedido
    join vev.tbdnotafiscalcomprovantes k
      on (k.id_grupo, k.cd_prefixo, k.id_pedido, k.cd_notafiscal) = (d.id_grupo, d.cd_prefixo, d.id_pedido, d.cd_notafiscal)
    left join vev.tbdvalidacaomotivo vm on vm.id_validacaomotivo = x.id_validacaomotivo and x.id_validacaomotivo <> 0
    left join vev.tbdconfigrelitem r on r.id_item = d.id_servico
  window pedido as (partition by d.id_grupo, d.cd_prefixo, d.id_pedido)
   order by d.id_malote, d.cd_prefixo, d.cd_pedido, d.cd_notafiscal;
end $$;

-- A pouch: 0 its summary per service, 1 the detail of one service (0: all), written to the
-- change log. Nothing comes back for a pouch that does not exist or was cancelled.
create function vev.getpedidosrecdoctosmalote(p_tipo integer, p_id_malote integer, p_id_servico integer)
returns table (ds_status_malote varchar, dt_envio timestamp, ds_usuario varchar, id_servico integer,
               ds_servico varchar, qt_pedidos integer, qt_recebido integer, qt_extraviado integer,
               qt_devolvido integer, qt_transito integer, qt_faturados integer, ds_status_comprovante varchar,
               cd_notafiscal varchar, id_grupo integer, cd_prefixo varchar, cd_pedido varchar, dt_emissao timestamp,
               dt_entrega timestamp, dt_alteracao timestamp, seq integer, id_pedido integer, id_romaneio integer,
               tp_bomparafaturar boolean, id_fatura integer, ds_nomeorig varchar, ds_nomedest varchar,
               ds_enderecoorig varchar, ds_enderecodest varchar, cd_ceporig varchar, cd_cepdest varchar,
               dt_fechamentorol timestamp, cd_matricula varchar, ds_requisitante varchar, ds_classificacaoorig varchar,
               ds_classificacaodest varchar, ds_rotaorigem varchar, ds_rotadestino varchar, cd_emergencycode varchar,
               ds_tpromaneio varchar)
language plpgsql set plan_cache_mode = force_custom_plan as $$
#variable_conflict use_column
declare
  malote vev.tbdmalote;
  responsavel varchar;
  situacao varchar;
begin
  select * into malote from vev.tbdmalote m where m.id_malote = p_id_malote and m.id_status <> 3;
  if not found then
    return;
  end if;
  select u.ds_usuario into responsavel from vev.tbdusuario u where u.id_usuario = malote.id_usuario;
  situacao := case malote.id_status when 1 then 'EM TRÂNSITO' else 'RECEBIDO' end;
  if p_tipo = 0 then
    return query
    select situacao, malote.dt_envio, responsavel, c.id_servico, coalesce(r.ds_relatorio_item, 'SEM SERVIÇO')::varchar,
           count(distinct c.id_pedido)::integer,
           count(distinct c.id_pedido) filter (where c.id_status = 5)::integer,
           count(distinct c.id_pedido) filter (where c.id_status = 6)::integer,
           count(distinct c.id_pedido) filter (where c.id_status = 7)::integer,
           count(distinct c.id_pedido) filter (where c.id_status not in (5, 6, 7))::integer,
           count(distinct c.id_pedido) filter (where c.id_fatura is not null)::integer,
           null::varchar, null::varchar, null::integer, null::varchar, null::varchar, null::timestamp,
           null::timestamp, null::timestamp, null::integer, null::integer, null::integer, null::boolean, null::integer,
           null::varchar, null::varchar, null::varchar, null::varchar, null::varchar, null::varchar,
           null::timestamp, null::varchar, null::varchar, null::varchar, null::varchar, null::varchar, null::varchar,
           null::varchar, null::varchar
      from vev.faturamento_rod_comprovantes('1900-01-01', '2999-12-31', null, null, null, malote.id_malote, null) c
      left join vev.tbdconfigrelitem r on r.id_item = c.id_servico
     group by c.id_servico, r.ds_relatorio_item
     order by r.ds_relatorio_item;
    return;
  end if;
  -- Seq: the row's place in the list, as its change-log row numbers it.
  perform vev.prepara_pedmalotealteracao();
  insert into pg_temp.pedmalotealteracao (id_grupo, cd_prefixo, id_pedido, cd_notafiscal)
  select c.id_grupo, c.cd_prefixo, c.id_pedido, c.cd_notafiscal
    from vev.tbdnotafiscalcomprovantes c
    join vev.pedido p on p.id_pedido = c.id_pedido
    left join vev.tbdprefixo x on x.id_grupo = c.id_grupo and x.cd_prefixo = c.cd_prefixo
   where c.id_malote = malote.id_malote and (coalesce(p_id_servico, 0) = 0 or x.id_servico = p_id_servico)
   order by c.cd_prefixo, p.cd_pedido, c.cd_notafiscal;
  return query
  select situacao, malote.dt_envio, responsavel, c.id_servico, coalesce(r.ds_relatorio_item, 'SEM SERVIÇO')::varchar,
         null::integer, null::integer, null::integer, null::integer, null::integer, null::integer,
         vev.texto_status_comprovante(c.id_status), c.cd_notafiscal, c.id_grupo, c.cd_prefixo, c.cd_pedido,
         c.dt_emissao, c.dt_entrega, k.dt_seq, a.seq, c.id_pedido, x.id_romaneio,
         c.id_status = 5 and c.dt_entrega is not null, c.id_fatura, x.ds_nomeorig, x.ds_nomedest,
         concat_ws(', ', x.ds_enderecoorig, x.ds_cidadeorig)::varchar, concat_ws(', ', x.ds_enderecodest, x.ds_cidadedest)::varchar,
         x.cd_ceporig, x.cd_cepdest, x.dt_fechamentorol, x.cd_matricula, x.ds_requisitante, x.ds_classificacaoorig,
         x.ds_classificacaodest, x.ds_rotaorigem, x.ds_rotadestino, x.cd_emergencycode, x.ds_tpromaneio
    from vev.faturamento_rod_comprovantes('1900-01-01', '2999-12-31', null, nullif(p_id_servico, 0),
                                          null, malote.id_malote, null) c
    join vev.vw_pedido_exibicao x on x.id_pedido = c.id_pedido
    join vev.tbdnotafiscalcomprovantes k
      on (k.id_grupo, k.cd_prefixo, k.id_pedido, k.cd_notafiscal) = (c.id_grupo, c.cd_prefixo, c.id_pedido, c.cd_notafiscal)
    left join pg_temp.pedmalotealteracao a
      on (a.id_grupo, a.cd_prefixo, a.id_pedido, a.cd_notafiscal) = (c.id_grupo, c.cd_prefixo, c.id_pedido, c.cd_notafiscal)
    left join vev.tbdconfigrelitem r on r.id_item = c.id_servico
   order by c.cd_prefixo, c.cd_pedido, c.cd_notafiscal;
end $$;

-- Stamps the moment a clerk handled an order's proofs (one NF, or every NF when none is given),
-- in the proofs and in the session's change log, and answers the database time.
create function vev.registra_manuseio_comprovante(p_id_grupo integer, p_cd_prefixo varchar, p_id_pedido integer,
                                                  p_cd_notafiscal varchar)
returns timestamp
language plpgsql as $$
#variable_conflict use_column
declare
  agora timestamp := localtimestamp;
begin
  update vev.tbdnotafiscalcomprovantes c set dt_seq = agora
   where c.id_grupo = p_id_grupo and c.cd_prefixo = p_cd_prefixo and c.id_pedido = p_id_pedido
     and (coalesce(p_cd_notafiscal, '') = '' or c.cd_notafiscal = p_cd_notafiscal);
  if to_regclass('pg_temp.pedmalotealteracao') is not null then
    update pg_temp.pedmalotealteracao a set dt_alteracao = agora
     where a.id_grupo = p_id_grupo and a.cd_prefixo = p_cd_prefixo and a.id_pedido = p_id_pedido
       and (coalesce(p_cd_notafiscal, '') = '' or a.cd_notafiscal = p_cd_notafiscal);
  end if;
  return agora;
end $$;

-- Writes the statuses of the session's marks (tempdb.comprodoviario) and, with gerar_prefatura,
-- puts the received orders not yet on a pre-invoice on the pre-invoice of the invoice, period and
-- service given. Refusals come back as rows; when there is any, nothing is written. The
-- session's marks are consumed.
create function vev.stored_atualiza_pedidos_comprovantes(
  p_session varchar, p_gerar_prefatura boolean, p_id_cc_periodo integer, p_tp_data integer,
  p_id_modalfaturamento integer, p_cod_grupoempresa_fat_pre integer, p_numero_fat_pre integer)
returns table (id_grupo integer, cd_prefixo varchar, cd_pedido varchar, obs_analise varchar)
language plpgsql set plan_cache_mode = force_custom_plan as $$
#variable_conflict use_column
declare
  usuario_rod integer;
  prefatura integer;
  pedidos integer[];
  recusas integer;
  quem varchar;
begin
  if to_regclass('pg_temp.usuario') is not null then
    select s.nome into quem from pg_temp.usuario s limit 1;
    select u.id_usuario into usuario_rod from vev.tbdusuario u where upper(u.ds_usuario) = upper(quem);
  end if;

  create temp table if not exists recusas_rod (id_grupo integer, cd_prefixo varchar, cd_pedido varchar,
                                               obs_analise varchar) on commit drop;
  truncate pg_temp.recusas_rod;

  insert into pg_temp.recusas_rod
  select t.id_grupo, t.cd_prefixo, coalesce(p.cd_pedido, t.id_pedido::varchar), 'Comprovante não encontrado (NF ' || t.cd_notafiscal || ').'
    from tempdb.comprodoviario t
    left join vev.pedido p on p.id_pedido = t.id_pedido
   where t.id_sessao = p_session
     and not exists (select 1 from vev.tbdnotafiscalcomprovantes c
                      where (c.id_grupo, c.cd_prefixo, c.id_pedido, c.cd_notafiscal)
                          = (t.id_grupo, t.cd_prefixo, t.id_pedido, t.cd_notafiscal));
  insert into pg_temp.recusas_rod
  select t.id_grupo, t.cd_prefixo, p.cd_pedido, 'Status inválido: ' || t.id_status || '.'
    from tempdb.comprodoviario t join vev.pedido p on p.id_pedido = t.id_pedido
   where t.id_sessao = p_session and t.id_status not in (5, 6, 7);
  -- A proof already invoiced keeps its status.
  insert into pg_temp.recusas_rod
  select t.id_grupo, t.cd_prefixo, p.cd_pedido, 'Pedido já faturado. Fatura: ' || pf.numero_fat || '.'
    from tempdb.comprodoviario t
    join vev.pedido p on p.id_pedido = t.id_pedido
    join vev.tbdprefaturaitem i on (i.id_grupo, i.cd_prefixo, i.id_pedido, i.cd_notafiscal) = (t.id_grupo, t.cd_prefixo, t.id_pedido, t.cd_notafiscal)
    join vev.tbdprefatura pf on pf.id_prefatura = i.id_prefatura
    join dbo.fatura f on f.cod_grupoempresa = pf.cod_grupoempresa and f.numero_fat = pf.numero_fat
   where t.id_sessao = p_session and f.status_pcbi in ('B', 'I', 'T') and t.id_status <> 5;

  if p_gerar_prefatura then
    if coalesce(p_numero_fat_pre, 0) = 0 or not exists (select 1 from dbo.fatura f where f.cod_grupoempresa = p_cod_grupoempresa_fat_pre
                                                                            and f.numero_fat = p_numero_fat_pre) then
      insert into pg_temp.recusas_rod values (0, '', '', 'Fatura não informada ou inexistente.');
    end if;
    if coalesce(p_id_cc_periodo, 0) = 0 then
      insert into pg_temp.recusas_rod values (0, '', '', 'Período de faturamento não informado.');
    end if;
    if coalesce(p_id_modalfaturamento, 0) = 0 then
      insert into pg_temp.recusas_rod values (0, '', '', 'Serviço não informado.');
    end if;
    insert into pg_temp.recusas_rod
    select t.id_grupo, t.cd_prefixo, p.cd_pedido, 'Pedido de outro serviço.'
      from tempdb.comprodoviario t
      join vev.pedido p on p.id_pedido = t.id_pedido
      left join vev.tbdprefixo x on x.id_grupo = t.id_grupo and x.cd_prefixo = t.cd_prefixo
     where t.id_sessao = p_session and t.id_status = 5 and coalesce(p_id_modalfaturamento, 0) <> 0
       and x.id_servico is distinct from p_id_modalfaturamento;
    insert into pg_temp.recusas_rod
    select t.id_grupo, t.cd_prefixo, p.cd_pedido, 'Pedido sem data de entrega.'
      from tempdb.comprodoviario t join vev.pedido p on p.id_pedido = t.id_pedido
     where t.id_sessao = p_session and t.id_status = 5 and p.dt_entrega is null;
  end if;

  select count(*) into recusas from pg_temp.recusas_rod;
  if recusas > 0 then
    delete from tempdb.comprodoviario t where t.id_sessao = p_session;
    return query select r.id_grupo, r.cd_prefixo, r.cd_pedido, r.obs_analise from pg_temp.recusas_rod r;
    return;
  end if;

  update vev.tbdnotafiscalcomprovantes c
     set id_status = t.id_status,
         dt_recebimento = case when t.id_status = 5 then coalesce(c.dt_recebimento, localtimestamp(0)) else c.dt_recebimento end,
         id_usuario = coalesce(usuario_rod, c.id_usuario)
    from tempdb.comprodoviario t
   where t.id_sessao = p_session
     and (c.id_grupo, c.cd_prefixo, c.id_pedido, c.cd_notafiscal) = (t.id_grupo, t.cd_prefixo, t.id_pedido, t.cd_notafiscal);

  if p_gerar_prefatura then
    select array_agg(distinct t.id_pedido) into pedidos from tempdb.comprodoviario t where t.id_sessao = p_session;
    insert into vev.tbdprefatura (id_servico, cod_grupoempresa, numero_fat, id_cc_periodo, usuario)
    values (p_id_modalfaturamento, p_cod_grupoempresa_fat_pre, p_numero_fat_pre, p_id_cc_periodo, quem)
    on conflict (id_servico, cod_grupoempresa, numero_fat, id_cc_periodo) do nothing;
    select pf.id_prefatura into prefatura from vev.tbdprefatura pf
     where pf.id_servico = p_id_modalfaturamento and pf.cod_grupoempresa = p_cod_grupoempresa_fat_pre
       and pf.numero_fat = p_numero_fat_pre and pf.id_cc_periodo = p_id_cc_periodo;
    insert into vev.tbdprefaturaitem (id_prefatura, id_grupo, cd_prefixo, id_pedido, cd_notafiscal, vl_advalorem,
                                      vl_tarifa, vl_frete, qt_eventos)
    select prefatura, c.id_grupo, c.cd_prefixo, c.id_pedido, c.cd_notafiscal, c.vl_advalorem, c.vl_tarifa, c.vl_frete,
           c.qt_eventos
      from vev.faturamento_rod_comprovantes(null, null, null, p_id_modalfaturamento, null, null, null, null,
                                            coalesce(pedidos, '{}')) c
      join tempdb.comprodoviario t
        on t.id_sessao = p_session and (t.id_grupo, t.cd_prefixo, t.id_pedido, t.cd_notafiscal) = (c.id_grupo, c.cd_prefixo, c.id_pedido, c.cd_notafiscal)
     where t.id_status = 5 and c.id_prefatura is null
    on conflict do nothing;
  end if;
  delete from tempdb.comprodoviario t where t.id_sessao = p_session;
end $$;

-- Where an NF (tp 0) or order (tp 1) typed at a pouch's receipt is, when it is not in that pouch.
create function vev.getinfrecdocmalote(malote varchar, tp integer, vl varchar) returns varchar
language sql stable as $$
  select coalesce(
    (select string_agg(case when tp = 0 then 'NF ' || c.cd_notafiscal else 'Pedido ' || p.cd_pedido end
                       || ' está no malote ' || coalesce(c.id_malote::varchar, '(nenhum)')
                       || ' - ' || coalesce(vev.texto_status_comprovante(c.id_status), ''), E'\r')
       from vev.tbdnotafiscalcomprovantes c join vev.pedido p on p.id_pedido = c.id_pedido
      where case when tp = 0 then c.cd_notafiscal = btrim(vl) else p.cd_pedido = btrim(vl) end),
    case when tp = 0 then 'NF ' else 'Pedido ' end || btrim(vl) || ' não localizado(a) em nenhum malote.')
$$;

-- The analysis of the orders the change log lists: what keeps each from being billed.
create function vev.stored_analisa_servico_ext()
returns table (id_grupo integer, cd_prefixo varchar, cd_pedido varchar, obs_analise varchar)
language plpgsql as $$
#variable_conflict use_column
begin
  if to_regclass('pg_temp.pedmalotealteracao') is null then
    return;
  end if;
  return query
  select distinct a.id_grupo, a.cd_prefixo, p.cd_pedido,
         case when x.id_servico is null then 'Prefixo sem serviço cadastrado.'
              else 'Pedido sem data de entrega.' end::varchar
    from pg_temp.pedmalotealteracao a
    join vev.pedido p on p.id_pedido = a.id_pedido
    left join vev.tbdprefixo x on x.id_grupo = a.id_grupo and x.cd_prefixo = a.cd_prefixo
   where x.id_servico is null or p.dt_entrega is null;
end $$;

-- The pre-invoice items a payment validation lists: the standard command of the road services
-- (tbdconfigrelitem.cmd_sql). Items of the road group (0: all), of the report item's service, of
-- the period (0: any), of a pouch (0: any), on pre-invoices whose invoice is still open or, with
-- somente_faturadas, also invoiced.
create function vev_consulta.prefatura_padrao(dt_ini date, dt_fim date, id_grupo integer, valorizar boolean,
                                              id_romaneio integer, somente_faturadas boolean, validacao boolean,
                                              id_cc_periodo integer, idrelatorio integer, id_malote integer)
returns table ("ID.Pré-Fatura" integer, "Grp" integer, "Prefixo" varchar, "Numero" varchar, id_pedido integer,
               "NF" varchar, "Malote" integer, "Vl.Advalorem" numeric, "Vl.Tarifa" numeric, "Vl.Frete" numeric,
               "Eventos" integer, "Fatura" varchar, "Período" varchar, "Motivo Rejeição" varchar)
language sql stable as $$
  select pf.id_prefatura, i.id_grupo, i.cd_prefixo, p.cd_pedido, i.id_pedido, i.cd_notafiscal, c.id_malote,
         case when $4 then i.vl_advalorem end, case when $4 then i.vl_tarifa end, case when $4 then i.vl_frete end,
         i.qt_eventos, (pf.cod_grupoempresa || '-' || pf.numero_fat)::varchar, cp.ds_cc_periodo,
         m.ds_validacaomotivo
    from vev.tbdprefatura pf
    join vev.tbdprefaturaitem i on i.id_prefatura = pf.id_prefatura
    join vev.pedido p on p.id_pedido = i.id_pedido
    join vev.tbdnotafiscalcomprovantes c
      on (c.id_grupo, c.cd_prefixo, c.id_pedido, c.cd_notafiscal) = (i.id_grupo, i.cd_prefixo, i.id_pedido, i.cd_notafiscal)
    left join dbo.centro_de_custo_faturamento_periodo cp on cp.id_cc_periodo = pf.id_cc_periodo
    left join vev.tbdvalidacaomotivo m on m.id_validacaomotivo = p.id_validacaomotivo and p.id_validacaomotivo <> 0
   where pf.id_servico = $9
     and (coalesce($3, 0) = 0 or i.id_grupo = $3)
     and (coalesce($8, 0) = 0 or pf.id_cc_periodo = $8)
     and (coalesce($10, 0) = 0 or c.id_malote = $10)
     and (coalesce($8, 0) <> 0 or p.dt_emissao >= $1 and p.dt_emissao < $2 + 1)
   order by pf.id_prefatura, i.id_grupo, i.cd_prefixo, p.cd_pedido, i.cd_notafiscal
$$;

-- A correction of a rejected order's delivery date: without values it lists the field and its
-- value; with them it writes the new date and clears the rejection.
create function vev_consulta.corrige_data_entrega(id_grupo integer, cd_prefixo varchar, id_pedido integer,
                                                  "Campo_Pedido" varchar default null, "Valor_Novo" varchar default null)
returns table ("Campo.Pedido" varchar, "Valor Novo" varchar)
language plpgsql as $$
#variable_conflict use_variable
declare
  pedido integer := id_pedido;
begin
  if "Campo_Pedido" is null then
    return query select 'Dt.Entrega'::varchar, to_char(p.dt_entrega, 'DD/MM/YYYY')::varchar
                   from vev.pedido p where p.id_pedido = pedido;
    return;
  end if;
  if "Campo_Pedido" <> 'Dt.Entrega' then
    raise exception 'Campo não corrigível: %.', "Campo_Pedido";
  end if;
  update vev.pedido p set dt_entrega = to_timestamp("Valor_Novo", 'DD/MM/YYYY')::timestamp, id_validacaomotivo = 0
   where p.id_pedido = pedido;
end $$;

-- The invoice (group-number) of an invoiced pre-invoice holding the order, or null: such an
-- order stays on its pre-invoice.
create function vev.fatura_faturada_do_pedido(p_id_grupo integer, p_cd_prefixo varchar, p_id_pedido integer)
returns varchar
language sql stable as $$
  select pf.cod_grupoempresa || '-' || pf.numero_fat
    from vev.tbdprefaturaitem i
    join vev.tbdprefatura pf on pf.id_prefatura = i.id_prefatura
    join dbo.fatura f on f.cod_grupoempresa = pf.cod_grupoempresa and f.numero_fat = pf.numero_fat
   where i.id_grupo = p_id_grupo and i.cd_prefixo = p_cd_prefixo and i.id_pedido = p_id_pedido
     and f.status_pcbi in ('B', 'I', 'T')
   limit 1
$$;

-- Takes orders (group, prefix and id, as arrays) off their pre-invoices in one statement; the
-- caller has refused the invoiced ones.
create function vev.retira_pedidos_prefatura(p_grupos integer[], p_prefixos varchar[], p_pedidos integer[])
returns void
language sql as $$
  delete from vev.tbdprefaturaitem i using unnest(p_grupos, p_prefixos, p_pedidos) as u (g, x, n)
   where i.id_grupo = u.g and i.cd_prefixo = u.x and i.id_pedido = u.n
$$;

-- Takes an order (every NF of it) off its pre-invoice; the refusal text, empty when it was removed.
create function vev.stored_faturamento_exclue_item_prefatura(p_id_grupo integer, p_cd_prefixo varchar, p_cd_pedido varchar,
                                                             p_id_usuario integer)
returns varchar
language plpgsql as $$
#variable_conflict use_column
declare
  pedido integer;
  fatura varchar;
begin
  select p.id_pedido into pedido from vev.pedido p join vev.tbdgrupo g on g.cd_grupo = p.sig_grupo
   where g.id_grupo = p_id_grupo and p.cd_prefixo = p_cd_prefixo and p.cd_pedido = p_cd_pedido;
  if pedido is null then
    return '';
  end if;
  fatura := vev.fatura_faturada_do_pedido(p_id_grupo, p_cd_prefixo, pedido);
  if fatura is not null then
    return 'Pedido já faturado. Fatura: ' || fatura;
  end if;
  perform vev.retira_pedidos_prefatura(array[p_id_grupo], array[p_cd_prefixo], array[pedido]);
  return '';
end $$;

-- Takes every order of a pre-invoice off it, each once; the refusals, one row per order. The
-- orders go in batches of 100, one statement each (the pouch summary's counts are summed again
-- once per batch, not once per order).
create function vev.stored_faturamento_exclue_itens_prefatura(p_id_prefatura integer, p_id_usuario integer)
returns table (id_grupo integer, cd_prefixo varchar, cd_pedido varchar, retmsg varchar)
language plpgsql as $$
#variable_conflict use_column
declare
  item record;
  fatura varchar;
  feitos integer := 0;
  total integer;
  grupos integer[] := '{}';
  prefixos varchar[] := '{}';
  pedidos integer[] := '{}';
begin
  select count(distinct (i.id_grupo, i.cd_prefixo, i.id_pedido)) into total
    from vev.tbdprefaturaitem i where i.id_prefatura = p_id_prefatura;
  -- The waiting screen follows the notices "pedido N de M".
  for item in select distinct i.id_grupo, i.cd_prefixo, i.id_pedido, p.cd_pedido
                from vev.tbdprefaturaitem i join vev.pedido p on p.id_pedido = i.id_pedido
               where i.id_prefatura = p_id_prefatura
               order by 1, 2, 4 loop
    feitos := feitos + 1;
    fatura := vev.fatura_faturada_do_pedido(item.id_grupo, item.cd_prefixo, item.id_pedido);
    if fatura is not null then
      id_grupo := item.id_grupo;
      cd_prefixo := item.cd_prefixo;
      cd_pedido := item.cd_pedido;
      retmsg := 'Pedido já faturado. Fatura: ' || fatura;
      return next;
    else
      grupos := grupos || item.id_grupo;
      prefixos := prefixos || item.cd_prefixo;
      pedidos := pedidos || item.id_pedido;
    end if;
    if cardinality(pedidos) >= 100 then
      perform vev.retira_pedidos_prefatura(grupos, prefixos, pedidos);
      grupos := '{}';
      prefixos := '{}';
      pedidos := '{}';
      raise notice 'pedido % de %', feitos, total;
    end if;
  end loop;
  if cardinality(pedidos) > 0 then
    perform vev.retira_pedidos_prefatura(grupos, prefixos, pedidos);
  end if;
  raise notice 'pedido % de %', feitos, total;
end $$;

-- Makes an order a courtesy order (tipo 'A' with tp_cortesia): it bills nothing from then on and
-- leaves the pre-invoices not invoiced yet. Answers the courtesy date and a refusal or notice
-- (empty when none).
create function vev.stored_atualiza_pedido_cortesia(p_tipo varchar, p_id_grupo integer, p_cd_prefixo varchar,
                                                    p_id_pedido integer, p_tp_cortesia boolean,
                                                    p_ds_cortesiamotivo varchar, p_ds_cortesiausua varchar)
returns table (retdtcortesia timestamp, retmgs varchar)
language plpgsql as $$
#variable_conflict use_column
declare
  pedido vev.pedido;
begin
  if p_tipo <> 'A' or not coalesce(p_tp_cortesia, false) then
    raise exception 'Operação de cortesia inválida.';
  end if;
  if coalesce(btrim(p_ds_cortesiamotivo), '') = '' then
    raise exception 'Motivo inválido!';
  end if;
  select p.* into pedido from vev.pedido p join vev.tbdgrupo g on g.cd_grupo = p.sig_grupo
   where g.id_grupo = p_id_grupo and p.cd_prefixo = p_cd_prefixo and p.id_pedido = p_id_pedido
   for update of p;
  if not found then
    raise exception 'Pedido %-%-% não cadastrado.', p_id_grupo, p_cd_prefixo, p_id_pedido;
  end if;
  if exists (select 1 from vev.tbdprefaturaitem i join vev.tbdprefatura pf on pf.id_prefatura = i.id_prefatura
               join dbo.fatura f on f.cod_grupoempresa = pf.cod_grupoempresa and f.numero_fat = pf.numero_fat
              where i.id_pedido = p_id_pedido and f.status_pcbi in ('B', 'I', 'T')) then
    return query select pedido.dt_cortesia, ('Pedido ' || pedido.cd_pedido || ' já faturado: não pode ser cortesia.')::varchar;
    return;
  end if;
  if pedido.dt_cortesia is not null then
    return query select pedido.dt_cortesia, ('Pedido ' || pedido.cd_pedido || ' já é cortesia.')::varchar;
    return;
  end if;
  update vev.pedido p set dt_cortesia = localtimestamp(0), ds_cortesiamotivo = upper(left(btrim(p_ds_cortesiamotivo), 60)),
         ds_cortesiausua = left(p_ds_cortesiausua, 10)
   where p.id_pedido = p_id_pedido;
  delete from vev.tbdprefaturaitem i where i.id_pedido = p_id_pedido;
  return query select p.dt_cortesia, ''::varchar from vev.pedido p where p.id_pedido = p_id_pedido;
end $$;

-- The orders an NF (tp 0), order code (tp 1) or pouch (tp 2) searched on the invoicing
-- validation belongs to, with their service, dates and invoice.
create function vev.getinfdocfaturamento(p_session varchar, p_tp integer, p_vl varchar)
returns table (id_grupo integer, cd_prefixo varchar, cd_pedido varchar, id_pedido integer, id_fatura varchar,
               ds_servico varchar, dt_emissao timestamp, dt_entrega timestamp)
language sql stable as $$
  select distinct c.id_grupo, c.cd_prefixo, p.cd_pedido, p.id_pedido,
         (select pf.cod_grupoempresa || '-' || pf.numero_fat from vev.tbdprefaturaitem i
            join vev.tbdprefatura pf on pf.id_prefatura = i.id_prefatura
            join dbo.fatura f on f.cod_grupoempresa = pf.cod_grupoempresa and f.numero_fat = pf.numero_fat
           where i.id_pedido = p.id_pedido and f.status_pcbi in ('B', 'I', 'T') limit 1)::varchar,
         coalesce(r.ds_relatorio_item, 'SEM SERVIÇO')::varchar, p.dt_emissao, p.dt_entrega
    from vev.tbdnotafiscalcomprovantes c
    join vev.pedido p on p.id_pedido = c.id_pedido
    left join vev.tbdprefixo x on x.id_grupo = c.id_grupo and x.cd_prefixo = c.cd_prefixo
    left join vev.tbdconfigrelitem r on r.id_item = x.id_servico
   where case p_tp when 0 then c.cd_notafiscal = btrim(p_vl)
                   when 1 then p.cd_pedido = btrim(p_vl)
                   else c.id_malote::varchar = btrim(p_vl) end
   order by 1, 2, 3
$$;

-- What keeps one order from being billed; no row when nothing does.
create function vev.stored_analisa_servico_pedido(p_id_grupo integer, p_cd_prefixo varchar, p_id_pedido integer)
returns table (id_grupo integer, cd_prefixo varchar, cd_pedido varchar, obs_analise varchar)
language sql stable as $$
  select p_id_grupo, p_cd_prefixo, p.cd_pedido,
         case when x.id_servico is null then 'Prefixo sem serviço cadastrado.'
              when p.dt_entrega is null then 'Pedido sem data de entrega.'
              when p.dt_cortesia is not null then 'Pedido de cortesia.'
              else 'Comprovante não recebido (NF ' || c.cd_notafiscal || ').' end::varchar
    from vev.pedido p
    left join vev.tbdprefixo x on x.id_grupo = p_id_grupo and x.cd_prefixo = p.cd_prefixo
    left join vev.tbdnotafiscalcomprovantes c on c.id_pedido = p.id_pedido and c.id_status <> 5
   where p.id_pedido = p_id_pedido
     and (x.id_servico is null or p.dt_entrega is null or p.dt_cortesia is not null or c.id_pedido is not null)
$$;
