-- The vehicle productivity workbook: the manifests of a company group issued in a period (not
-- cancelled), of one manifest type (`tprol` "C", "A", "E" or "D"; empty for all), with their
-- items. An item's modal is its pick-up order's; deliveries have none. `excluiremerg` leaves out
-- the items of the express modals (emergency or express in the modal's name). The period runs
-- from the first day ("dd/mm/yyyy") to the minute of its end ("dd/mm/yyyy hh:mi") included.
create function dbo.itens_produtividade_veiculo(dtini varchar, dtfim varchar, grp varchar, excluiremerg boolean,
                                                tprol varchar)
returns table (cod_grp_emp_origem integer, numero_seq integer, tp_oper varchar, placa varchar, tipo_veiculo varchar,
               sigla varchar, capacidade numeric, km numeric, custo numeric, num_item integer, tipo_doc varchar,
               peso numeric, qtde integer, vl_frete numeric, realizada boolean, pendente boolean, modal varchar)
language plpgsql stable as $$
declare
  inicio timestamp;
  fim    timestamp;
  grupo  integer;
  tipo   varchar := upper(btrim(coalesce(tprol, '')));
begin
  if btrim(coalesce(dtini, '')) !~ '^\d{2}/\d{2}/\d{4}$' or btrim(coalesce(dtfim, '')) !~ '^\d{2}/\d{2}/\d{4}( \d{2}:\d{2})?$' then
    raise exception 'Período inválido: % a %.', dtini, dtfim using errcode = '22007';
  end if;
  if btrim(coalesce(grp, '')) !~ '^\d{1,9}$' then
    raise exception 'Informe o Grupo Empresa!' using errcode = '22023';
  end if;
  if tipo not in ('', 'C', 'A', 'E', 'D') then
    raise exception 'Tipo de ROL inválido: %.', tprol using errcode = '22023';
  end if;
  inicio := to_date(btrim(dtini), 'DD/MM/YYYY')::timestamp;
  fim := case when btrim(dtfim) ~ ' ' then to_timestamp(btrim(dtfim), 'DD/MM/YYYY HH24:MI')::timestamp + interval '1 minute'
              else to_date(btrim(dtfim), 'DD/MM/YYYY')::timestamp + interval '1 day' end;
  grupo := btrim(grp)::integer;
  return query
    select m.cod_grp_emp_origem, m.numero_seq, m.tp_oper::varchar, m.placa::varchar,
           coalesce(mv.descricao, 'SEM MODELO')::varchar, coalesce(mv.sigla, '')::varchar,
           coalesce(mv.quant_capacidade, 0)::numeric, greatest(coalesce(m.odom_final - m.odom_inicial, 0), 0)::numeric,
           coalesce(m.custo, 0)::numeric, i.num_item, i.tipo_doc::varchar, coalesce(i.peso, 0)::numeric,
           coalesce(i.qtde, 0), coalesce(i.vl_frete, 0)::numeric, coalesce(i.realizada, 'N') = 'S',
           coalesce(i.realizada, 'N') <> 'S' and i.codigo_ocorr is null,
           coalesce(om.ds_modal, case when i.num_item is null then null else 'SEM MODAL' end)::varchar
      from dbo.romaneio m
      left join dbo.veiculo v on v.placa = m.placa
      left join dbo.modeloveiculo mv on mv.sigla = v.sig_modeloveiculo
      left join dbo.romaneioitem i on i.cod_grp_emp_origem = m.cod_grp_emp_origem and i.numero_seq = m.numero_seq
      left join dbo.coleta c on i.tipo_doc = 'C' and c.cod_grupoempresa = i.cod_grupoempresa_doc
                            and c.numero_coleta::varchar = btrim(i.num_doc)
      left join dbo.operacao_modal om on om.id_modal = c.id_modal
     where m.cod_grp_emp_origem = grupo
       and m.emissao >= inicio and m.emissao < fim
       and m.status <> 'C'
       and (tipo = '' or m.tp_oper = tipo)
       and not (coalesce(excluiremerg, false) and coalesce(om.ds_modal, '') ~* '(EMERG|EXPRESS)');
end
$$;

-- One row per vehicle model of the fleet's catalogue, and one for vehicles without a model, every
-- day the same rows in the same order (the period sheet adds the same row over the days): the
-- manifests per type (B to E) and in all, the items (operations), done and pending, the
-- productivity share, km, kilos, vehicles, capacity, freight, occupation, volumes, delivery
-- documents and cost; then the row order and the model's code (not shown).
create function dbo.stored_planilha_produtividade_veiculo(tipo integer, dtini varchar, dtfim varchar, grp varchar,
                                                          excluiremerg boolean, tprol varchar)
returns table ("Tipo de Veículo" varchar, "Comum" bigint, "Especifico" bigint, "Aproveitamento" bigint,
               "Carro Dedicado" bigint, "Total" bigint, "Operações" bigint, "Realizadas" bigint, "Pendentes" bigint,
               "Produtividade" numeric, "Km Rodado" numeric, "Peso" numeric, "Veículos" bigint, "Capacidade" numeric,
               "Frete" numeric, "Ocupação" numeric, "Volumes" bigint, "Documentos" bigint, "Custo" numeric,
               "Ordem" bigint, "Sigla" varchar)
language sql stable as $$
  with itens as (select * from dbo.itens_produtividade_veiculo($2, $3, $4, $5, $6)),
  romaneios as (
    select distinct on (x.cod_grp_emp_origem, x.numero_seq) x.cod_grp_emp_origem, x.numero_seq, x.tp_oper, x.placa,
           x.sigla, x.capacidade, x.km, x.custo
      from itens x order by x.cod_grp_emp_origem, x.numero_seq
  ),
  por_romaneio as (
    select r.sigla, count(*) filter (where r.tp_oper = 'C') comum, count(*) filter (where r.tp_oper = 'E') especifico,
           count(*) filter (where r.tp_oper = 'A') aproveitamento, count(*) filter (where r.tp_oper = 'D') dedicado,
           count(*) total, sum(r.km) km, count(distinct r.placa) veiculos, sum(r.capacidade) capacidade,
           sum(r.custo) custo
      from romaneios r group by r.sigla
  ),
  por_item as (
    select x.sigla, count(x.num_item) operacoes, count(*) filter (where x.realizada and x.num_item is not null) realizadas,
           count(*) filter (where x.pendente and x.num_item is not null) pendentes, sum(x.peso) peso,
           sum(x.vl_frete) frete, sum(x.qtde) volumes, count(*) filter (where x.tipo_doc = 'E') documentos
      from itens x group by x.sigla
  ),
  modelos as (
    select mv.sigla::varchar sigla, mv.descricao::varchar descricao, 0 sem from dbo.modeloveiculo mv
    union all select ''::varchar, 'SEM MODELO'::varchar, 1
  ),
  linhas as (
    select m.descricao, coalesce(r.comum, 0) comum, coalesce(r.especifico, 0) especifico,
           coalesce(r.aproveitamento, 0) aproveitamento, coalesce(r.dedicado, 0) dedicado, coalesce(r.total, 0) total,
           coalesce(i.operacoes, 0) operacoes, coalesce(i.realizadas, 0) realizadas, coalesce(i.pendentes, 0) pendentes,
           coalesce(r.km, 0) km, coalesce(i.peso, 0) peso, coalesce(r.veiculos, 0) veiculos,
           coalesce(r.capacidade, 0) capacidade, coalesce(i.frete, 0) frete, coalesce(i.volumes, 0) volumes,
           coalesce(i.documentos, 0) documentos, coalesce(r.custo, 0) custo, m.sigla, m.sem
      from modelos m
      left join por_romaneio r on r.sigla = m.sigla
      left join por_item i on i.sigla = m.sigla
  )
  select l.descricao, l.comum, l.especifico, l.aproveitamento, l.dedicado, l.total, l.operacoes, l.realizadas,
         l.pendentes, case when l.operacoes = 0 then 0 else round((l.operacoes - l.pendentes)::numeric / l.operacoes, 4) end,
         l.km, l.peso, l.veiculos, l.capacidade, l.frete,
         case when l.capacidade = 0 then 0 else least(round(l.peso / l.capacidade, 4), 100) end,
         l.volumes, l.documentos, l.custo, row_number() over (order by l.sem, l.descricao), l.sigla
    from linhas l
   order by l.sem, l.descricao
$$;

-- One row per modal: its share of the operations, kilos and freight of the period's items.
create function dbo.stored_planilha_produtividade_veiculo_modal(tipo integer, dtini varchar, dtfim varchar, grp varchar,
                                                                excluiremerg boolean, tprol varchar)
returns table ("Modal" varchar, "Operações" numeric, "Peso" numeric, "Frete" numeric)
language sql stable as $$
  with itens as (select * from dbo.itens_produtividade_veiculo($2, $3, $4, $5, $6) x where x.num_item is not null),
  totais as (select count(*)::numeric n, sum(x.peso) peso, sum(x.vl_frete) frete from itens x)
  select x.modal, round(count(*) / nullif(t.n, 0), 4), round(sum(x.peso) / nullif(t.peso, 0), 4),
         round(sum(x.vl_frete) / nullif(t.frete, 0), 4)
    from itens x cross join totais t group by x.modal, t.n, t.peso, t.frete order by x.modal
$$;

-- One row per modal: the share of its operations done and of the manifests' capacity it used.
create function dbo.stored_planilha_produtividade_veiculo_modal_utilizacao(tipo integer, dtini varchar, dtfim varchar,
                                                                           grp varchar, excluiremerg boolean,
                                                                           tprol varchar)
returns table ("Modal" varchar, "Realizadas" numeric, "Capacidade" numeric)
language sql stable as $$
  with itens as (select * from dbo.itens_produtividade_veiculo($2, $3, $4, $5, $6)),
  capacidade as (
    select sum(r.capacidade) total from (
      select distinct on (x.cod_grp_emp_origem, x.numero_seq) x.capacidade from itens x
       order by x.cod_grp_emp_origem, x.numero_seq) r
  )
  select x.modal, round(count(*) filter (where x.realizada)::numeric / count(*), 4),
         round(sum(x.peso) / nullif(c.total, 0), 4)
    from itens x cross join capacidade c where x.num_item is not null group by x.modal, c.total order by x.modal
$$;
