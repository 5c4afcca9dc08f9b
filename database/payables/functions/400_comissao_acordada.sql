-- Record procedures and queries of the agreed commissions and co-freights, their batches, the
-- commission types and the exempt clients.

create view dbo.view_banco_febraban as
  select b.id, b.cod_compensacao, b.nome from dbo.banco_febraban b;

-- Saves a commission type ("I", "A", "E") and logs it; the new id comes back in
-- ret_id_comissao_tipo.
create function dbo.stored_iae_agente_comissao_tipo(tipo varchar(1), id_comissaotipo smallint, ds_comissaotipo varchar(255),
                                                    vl_comissaomax numeric(19,4), vl_comissaopercterceiro double precision,
                                                    inout ret_id_comissao_tipo smallint)
language plpgsql security definer set search_path = dbo, pg_catalog, pg_temp as $$
declare
  p alias for $2;
  linha dbo.agente_comissao_tipo;
begin
  perform dbo.exige_direito('OPERACIONAL', 'PAGOP', 'Comissão', array[case tipo when 'I' then 'Incluir' when 'A' then 'Alterar'
                                                                                 else 'Excluir' end], 'Tipos de Comissão');
  if tipo = 'I' then
    insert into dbo.agente_comissao_tipo (ds_comissaotipo, vl_comissaomax, vl_comissaopercterceiro)
    values (btrim(ds_comissaotipo), vl_comissaomax, vl_comissaopercterceiro) returning * into linha;
  elsif tipo = 'A' then
    update dbo.agente_comissao_tipo t
       set ds_comissaotipo = btrim(stored_iae_agente_comissao_tipo.ds_comissaotipo),
           vl_comissaomax = stored_iae_agente_comissao_tipo.vl_comissaomax,
           vl_comissaopercterceiro = stored_iae_agente_comissao_tipo.vl_comissaopercterceiro
     where t.id_comissaotipo = p returning * into linha;
  elsif tipo = 'E' then
    delete from dbo.agente_comissao_tipo t where t.id_comissaotipo = p returning * into linha;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if linha.id_comissaotipo is null then
    raise exception 'Tipo de Comissão não cadastrado(a).';
  end if;
  insert into dbo.agente_comissao_tipo_log (id_comissaotipo, ds_comissaotipo, vl_comissaomax, ds_usuario, tp_acao)
  values (linha.id_comissaotipo, linha.ds_comissaotipo, linha.vl_comissaomax, dbo.usuario_carimbo(null), tipo);
  ret_id_comissao_tipo := linha.id_comissaotipo;
end $$;

-- The columns of an agreement that its change log leaves out (the change stamps themselves).
create function dbo.comissao_acordada_nao_logado(campo text)
returns boolean language sql immutable as $$
  select campo in ('usua_inclusao', 'dt_inclusao', 'usua_alteracao', 'dt_alteracao')
$$;

-- Saves an agreed commission ("I", "A", "E"). The ND, its parties, the agent and the type must
-- exist, value and deductions not be negative; the key (group, ND, operation) is fixed once saved.
-- The stamps take the bound user and the server's clock; every changed field is logged.
create function dbo.stored_iae_comissao_acordada(
  tipo varchar(1), nr_nd integer, grp_emp integer, valor_acordado numeric(19,4), comissao_ref varchar(1),
  calc_peso boolean, calc_taxalocal boolean, calc_emergencia boolean, calc_redespacho boolean, calc_sedex boolean,
  data_servico timestamp, rem_cnpj varchar(14), dest_cnpj varchar(14), valor_desconto numeric(19,4),
  cancelar_pagto boolean, comentarios varchar(1000), inout ret_nr_nd integer, inout ret_grp_emp integer,
  grupo_coleta integer, numero_coleta integer, valor_sedex numeric(19,4), usua_inclusao varchar(10),
  usua_alteracao varchar(10), peso double precision, cmcalc varchar(255), avista boolean, id_comissao_tipo smallint,
  pag_cnpj varchar(14), sig_agente varchar(3), id_banco_febraban integer, cd_agencia varchar(20), cd_conta varchar(20),
  cd_cpf_cnpj_conta varchar(14), ds_pessoa_conta varchar(100))
language plpgsql security definer set search_path = dbo, pg_catalog, pg_temp as $$
declare
  a alias for $1;
  antes dbo.comissao_acordada;
  depois dbo.comissao_acordada;
  ref varchar(1) := upper(btrim(comissao_ref));
  usuario varchar(10) := dbo.usuario_carimbo(null);
begin
  perform dbo.exige_direito('OPERACIONAL', 'SAC', 'Comissão Acordada',
                            array[case a when 'I' then 'Incluir' when 'A' then 'Alterar' else 'Excluir' end], 'Comissão Acordada');
  if a not in ('I', 'A', 'E') then
    raise exception 'Tipo de operação inválido: %.', a;
  end if;
  select c.* into antes from dbo.comissao_acordada c
   where c.grp_emp = $3 and c.nr_nd = $2 and c.comissao_ref = ref for update;
  ret_nr_nd := nr_nd;
  ret_grp_emp := grp_emp;
  if a = 'E' then
    if antes.nr_nd is null then
      raise exception 'Comissão Acordada não cadastrado(a).';
    end if;
    delete from dbo.comissao_acordada c where c.grp_emp = $3 and c.nr_nd = $2 and c.comissao_ref = ref;
    insert into dbo.comissao_acordada_alteracoes (grp_emp, nr_nd, comissao_ref, tp_acao, usuario)
    values (grp_emp, nr_nd, ref, 'E', usuario);
    return;
  end if;
  if a = 'I' and antes.nr_nd is not null then
    raise exception 'Já existe comissão acordada para a ND % do grupo % nesta operação.', nr_nd, grp_emp;
  elsif a = 'A' and antes.nr_nd is null then
    raise exception 'Comissão Acordada não cadastrado(a).';
  end if;
  if ref is null or ref not in ('C', 'E', 'A') then
    raise exception 'Informe a operação: Coleta, Entrega ou Ambos.';
  end if;
  if not exists (select 1 from dbo.nota_despacho n where n.cod_grupoempresa = $3 and n.numero_nd = $2) then
    raise exception 'ND % do grupo % não existe.', nr_nd, grp_emp;
  end if;
  if coalesce(valor_acordado, -1) < 0 or coalesce(valor_desconto, -1) < 0 then
    raise exception 'O valor acordado e os descontos devem ser informados e não podem ser negativos.';
  end if;
  if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = rem_cnpj) then
    raise exception 'Remetente não Existe.';
  elsif not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = dest_cnpj) then
    raise exception 'Destinatário não Existe.';
  elsif nullif(btrim(pag_cnpj), '') is not null and not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = pag_cnpj) then
    raise exception 'Pagador do Frete não Existe.';
  elsif nullif(btrim(sig_agente), '') is not null and not exists (select 1 from dbo.agente g where g.sigla = upper(btrim(sig_agente))) then
    raise exception 'Agente não Existe.';
  elsif id_comissao_tipo is not null and not exists (select 1 from dbo.agente_comissao_tipo t where t.id_comissaotipo = $27) then
    raise exception 'Tipo de Comissão não Existe.';
  end if;
  depois := (nr_nd, grp_emp, ref, valor_acordado, valor_desconto, coalesce(calc_peso, false), coalesce(calc_taxalocal, false),
             coalesce(calc_emergencia, false), coalesce(calc_redespacho, false), coalesce(calc_sedex, false), data_servico,
             rem_cnpj, dest_cnpj, coalesce(cancelar_pagto, false), comentarios, nullif(grupo_coleta, 0), nullif(numero_coleta, 0),
             valor_sedex, coalesce(antes.usua_inclusao, usuario), coalesce(antes.dt_inclusao, localtimestamp(0)),
             case when a = 'A' then usuario end, case when a = 'A' then localtimestamp(0) end, peso, cmcalc,
             coalesce(avista, false), id_comissao_tipo, nullif(btrim(pag_cnpj), ''), nullif(upper(btrim(sig_agente)), ''),
             id_banco_febraban, cd_agencia, cd_conta, nullif(btrim(cd_cpf_cnpj_conta), ''), ds_pessoa_conta)::dbo.comissao_acordada;
  if a = 'I' then
    insert into dbo.comissao_acordada select depois.*;
    insert into dbo.comissao_acordada_alteracoes (grp_emp, nr_nd, comissao_ref, tp_acao, usuario)
    values (grp_emp, nr_nd, ref, 'I', usuario);
  else
    update dbo.comissao_acordada c set (valor_acordado, valor_desconto, calc_peso, calc_taxalocal, calc_emergencia,
                                        calc_redespacho, calc_sedex, data_servico, rem_cnpj, dest_cnpj, cancelar_pagto,
                                        comentarios, grp_coleta, nr_coleta, valor_sedex, usua_alteracao, dt_alteracao, peso,
                                        cmcalc, avista, id_comissao_tipo, pag_cnpj, sig_agente, id_banco_febraban, cd_agencia,
                                        cd_conta, cd_cpf_cnpj_conta, ds_pessoa_conta)
      = (depois.valor_acordado, depois.valor_desconto, depois.calc_peso, depois.calc_taxalocal, depois.calc_emergencia,
         depois.calc_redespacho, depois.calc_sedex, depois.data_servico, depois.rem_cnpj, depois.dest_cnpj,
         depois.cancelar_pagto, depois.comentarios, depois.grp_coleta, depois.nr_coleta, depois.valor_sedex,
         depois.usua_alteracao, depois.dt_alteracao, depois.peso, depois.cmcalc, depois.avista, depois.id_comissao_tipo,
         depois.pag_cnpj, depois.sig_agente, depois.id_banco_febraban, depois.cd_agencia, depois.cd_conta,
         depois.cd_cpf_cnpj_conta, depois.ds_pessoa_conta)
     where c.grp_emp = $3 and c.nr_nd = $2 and c.comissao_ref = ref;
    insert into dbo.comissao_acordada_alteracoes (grp_emp, nr_nd, comissao_ref, tp_acao, campo, valor_anterior, valor_novo, usuario)
    select grp_emp, nr_nd, ref, 'A', v.key, v.anterior, v.novo, usuario
      from (select o.key, o.value as anterior, n.value as novo
              from jsonb_each_text(to_jsonb(antes)) o join jsonb_each_text(to_jsonb(depois)) n using (key)) v
     where v.anterior is distinct from v.novo and not dbo.comissao_acordada_nao_logado(v.key);
  end if;
end $$;

-- The change log of an agreement, oldest first.
create function dbo.stored_fk_comissao_acordada_alteracoes(nr_nd integer, grp_emp integer, comissao_ref varchar(1))
returns table (dt_hora timestamp, usuario varchar(15), acao varchar(10), campo varchar(63), valor_anterior text, valor_novo text)
language sql stable as $$
  select l.dt_hora, l.usuario,
         (case l.tp_acao when 'I' then 'Inclusão' when 'A' then 'Alteração' else 'Exclusão' end)::varchar(10),
         l.campo, l.valor_anterior, l.valor_novo
    from dbo.comissao_acordada_alteracoes l
   where l.grp_emp = $2 and l.nr_nd = $1 and l.comissao_ref = upper($3)
   order by l.id
$$;

-- The ND as an agreement takes it: parties, date, weight, pick-up and the competent agents of
-- its origin and destination.
create function dbo.comissao_acordada_dados_nd(grupo integer, nd integer)
returns table (rem_cod_cnpj_cpf varchar, rem_nome varchar, dest_cod_cnpj_cpf varchar, dest_nome varchar,
               data_emissao timestamp, ter_cod_cnpj_cpf varchar, ter_nome varchar, quant_tot_pesoreal numeric,
               comporig varchar, compdest varchar, cod_grupoempresa_coleta integer, cod_coleta integer)
language sql stable as $$
  select coalesce(n.rem_cod_cnpj_cpf, ''), n.rem_nome, coalesce(n.dest_cod_cnpj_cpf, ''), n.dest_nome, n.data_emissao,
         coalesce(n.ter_cod_cnpj_cpf, ''), coalesce(n.ter_nome, ''), n.quant_tot_pesoreal,
         dbo.getsigcompetenciandorigem(n.cod_grupoempresa, n.numero_nd),
         dbo.getsigcompetencianddestino(n.cod_grupoempresa, n.numero_nd), n.cod_grupoempresa_coleta, n.cod_coleta
    from dbo.nota_despacho n
   where n.numero_nd = $2 and n.cod_grupoempresa = $1
$$;

-- Saves a batch ("I", "A", "E"); stamps from the session and the server's clock.
create function dbo.stored_iae_comissao_acordada_lote(
  tipo varchar(1), id_comissao_acordada_lote integer, id_comissaotipo smallint, comissao_ref varchar(1),
  valor_acordado numeric(19,4), justificativa varchar(1000), gerar_acordos boolean, usua_inclusao varchar(15),
  dt_inclusao timestamp, usua_alteracao varchar(15), dt_alteracao timestamp, inout ret_id_comissao_acordada_lote integer)
language plpgsql as $$
declare
  id integer := $2;
  usuario varchar(15) := dbo.usuario_carimbo(null);
begin
  if tipo not in ('I', 'A', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if tipo <> 'E' then
    if coalesce(valor_acordado, -1) < 0 then
      raise exception 'Por favor informe o valor acordado!';
    elsif coalesce(btrim(justificativa), '') = '' then
      raise exception 'Por favor informe a justificativa!';
    elsif coalesce(comissao_ref, 'C') not in ('C', 'E', 'A') then
      raise exception 'Informe a operação: Coleta, Entrega ou Ambos.';
    elsif $3 is not null and not exists (select 1 from dbo.agente_comissao_tipo t where t.id_comissaotipo = $3) then
      raise exception 'Tipo de Comissão não Existe.';
    end if;
  end if;
  if tipo = 'I' then
    insert into dbo.comissao_acordada_lote (id_comissaotipo, comissao_ref, valor_acordado, justificativa, usua_inclusao, dt_inclusao)
    values ($3, coalesce(comissao_ref, 'C'), valor_acordado, justificativa, usuario, localtimestamp(0))
    returning comissao_acordada_lote.id_comissao_acordada_lote into id;
  elsif tipo = 'A' then
    update dbo.comissao_acordada_lote l
       set id_comissaotipo = $3, comissao_ref = coalesce($4, 'C'), valor_acordado = $5, justificativa = $6,
           usua_alteracao = usuario, dt_alteracao = localtimestamp(0)
     where l.id_comissao_acordada_lote = id;
    if not found then
      raise exception 'Lote de Comissões Acordadas não cadastrado(a).';
    end if;
  else
    delete from dbo.comissao_acordada_lote l where l.id_comissao_acordada_lote = id;
    if not found then
      raise exception 'Lote de Comissões Acordadas não cadastrado(a).';
    end if;
  end if;
  ret_id_comissao_acordada_lote := id;
end $$;

-- Adds ("I") or removes ("E") an ND of a batch; an ND that does not exist, or is in the batch
-- already, is refused.
create function dbo.stored_iae_comissao_acordada_lote_nota_despacho(tipo varchar(1), id_comissao_acordada_lote integer,
                                                                    cod_grupoempresa integer, numero_nd integer)
returns void
language plpgsql as $$
begin
  if tipo = 'I' then
    if not exists (select 1 from dbo.comissao_acordada_lote l where l.id_comissao_acordada_lote = $2) then
      raise exception 'Lote de Comissões Acordadas não cadastrado(a).';
    elsif not exists (select 1 from dbo.nota_despacho n where n.cod_grupoempresa = $3 and n.numero_nd = $4) then
      raise exception 'ND % do grupo % não existe.', $4, $3;
    end if;
    insert into dbo.comissao_acordada_lote_nota_despacho values ($2, $3, $4) on conflict do nothing;
    if not found then
      raise exception 'A ND % do grupo % já está no lote.', $4, $3;
    end if;
  elsif tipo = 'E' then
    delete from dbo.comissao_acordada_lote_nota_despacho x
     where x.id_comissao_acordada_lote = $2 and x.cod_grupoempresa = $3 and x.numero_nd = $4;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
end $$;

-- Makes, in one statement, the agreement of every ND of the batch that has none for the batch's
-- operation: the batch's value, type and justification with the ND's data and competent agent
-- (the origin's for a pick-up, the destination's otherwise, when it is an agent of the register;
-- none otherwise, as the agreement screen would refuse it); marks the batch generated. Returns
-- how many were made.
create function dbo.stored_gerar_comissao_acordada_lote(id_comissao_acordada_lote integer, out gerados integer)
language plpgsql security definer set search_path = dbo, pg_catalog, pg_temp as $$
declare
  lote dbo.comissao_acordada_lote;
  usuario varchar(10) := dbo.usuario_carimbo(null);
begin
  perform dbo.exige_direito('OPERACIONAL', 'SAC', 'Comissão Acordada', array['Incluir'], 'Comissões Acordadas em Lote');
  select l.* into lote from dbo.comissao_acordada_lote l where l.id_comissao_acordada_lote = $1 for update;
  if lote.id_comissao_acordada_lote is null then
    raise exception 'Lote de Comissões Acordadas não cadastrado(a).';
  end if;
  with novos as (
    insert into dbo.comissao_acordada (nr_nd, grp_emp, comissao_ref, valor_acordado, valor_desconto, data_servico, rem_cnpj,
                                       dest_cnpj, comentarios, grp_coleta, nr_coleta, usua_inclusao, dt_inclusao, peso,
                                       id_comissao_tipo, pag_cnpj, sig_agente)
    select x.numero_nd, x.cod_grupoempresa, lote.comissao_ref, lote.valor_acordado, 0, d.data_emissao, d.rem_cod_cnpj_cpf,
           d.dest_cod_cnpj_cpf, left(lote.justificativa, 1000), d.cod_grupoempresa_coleta, d.cod_coleta, usuario,
           localtimestamp(0), d.quant_tot_pesoreal, lote.id_comissaotipo, nullif(d.ter_cod_cnpj_cpf, ''),
           (select g.sigla from dbo.agente g
             where g.sigla = case when lote.comissao_ref = 'C' then d.comporig else d.compdest end limit 1)
      from dbo.comissao_acordada_lote_nota_despacho x
      cross join lateral dbo.comissao_acordada_dados_nd(x.cod_grupoempresa, x.numero_nd) d
     where x.id_comissao_acordada_lote = $1
       and not exists (select 1 from dbo.comissao_acordada c
                        where c.grp_emp = x.cod_grupoempresa and c.nr_nd = x.numero_nd and c.comissao_ref = lote.comissao_ref)
    returning grp_emp, nr_nd, comissao_ref),
  log as (
    insert into dbo.comissao_acordada_alteracoes (grp_emp, nr_nd, comissao_ref, tp_acao, campo, valor_novo, usuario)
    select n.grp_emp, n.nr_nd, n.comissao_ref, 'I', 'id_comissao_acordada_lote', $1::text, usuario from novos n
    returning 1)
  select count(*) into gerados from log;
  update dbo.comissao_acordada_lote l set gerar_acordos = true where l.id_comissao_acordada_lote = $1;
end $$;

-- Saves a co-freight ("I", "A", "E"): the AWB must exist; stamps from the session and the clock.
create function dbo.stored_iae_confrete_acordado(
  tipo varchar(1), sig_transportadora varchar(3), awb varchar(20), id_comissaotipo smallint, valor_acordado numeric(19,4),
  justificativa varchar(1000), usua_inclusao varchar(15), dt_inclusao timestamp, usua_alteracao varchar(15),
  dt_alteracao timestamp, inout ret_sig_transportadora varchar(3), inout ret_awb varchar(20))
language plpgsql as $$
declare
  transp varchar(3) := upper(btrim($2));
  numero varchar(20) := btrim($3);
  usuario varchar(15) := dbo.usuario_carimbo(null);
begin
  if tipo not in ('I', 'A', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  ret_sig_transportadora := transp;
  ret_awb := numero;
  if tipo = 'E' then
    delete from dbo.confrete_acordado c where c.sig_transportadora = transp and c.awb = numero;
    if not found then
      raise exception 'Confrete Acordado não cadastrado(a).';
    end if;
    return;
  end if;
  if not exists (select 1 from dbo.awb a where a.sig_transportadora = transp and a.awb = numero) then
    raise exception 'AWB % da transportadora % não existe.', numero, transp;
  elsif valor_acordado is null then
    raise exception 'Por favor informe o valor acordado!';
  elsif coalesce(btrim(justificativa), '') = '' then
    raise exception 'Por favor informe a justificativa!';
  elsif $4 is not null and not exists (select 1 from dbo.agente_comissao_tipo t where t.id_comissaotipo = $4) then
    raise exception 'Tipo de Comissão não Existe.';
  end if;
  if tipo = 'I' then
    if exists (select 1 from dbo.confrete_acordado c where c.sig_transportadora = transp and c.awb = numero) then
      raise exception 'Já existe confrete acordado para o AWB % da transportadora %.', numero, transp;
    end if;
    insert into dbo.confrete_acordado values (transp, numero, $4, valor_acordado, justificativa, usuario, localtimestamp(0));
  else
    update dbo.confrete_acordado c
       set id_comissaotipo = $4, valor_acordado = $5, justificativa = $6, usua_alteracao = usuario,
           dt_alteracao = localtimestamp(0)
     where c.sig_transportadora = transp and c.awb = numero;
    if not found then
      raise exception 'Confrete Acordado não cadastrado(a).';
    end if;
  end if;
end $$;

-- Adds ("I") or removes ("E", every modal of the CNPJ) an exempt client; the client must exist.
create function dbo.stored_iae_comissao_cnpj_isento(tipo varchar(1), codigo_cnpj_cpf varchar(14), modal varchar(1),
                                                    usua_inclusao varchar(10))
returns void
language plpgsql as $$
declare
  cnpj varchar(14) := btrim($2);
  m varchar(1) := upper(btrim($3));
begin
  if tipo = 'E' then
    delete from comissao_agentes.comissao_cnpj_isento i where i.codigo_cnpj_cpf = cnpj;
    return;
  elsif tipo <> 'I' then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cnpj) then
    raise exception 'Cliente não Existe.';
  elsif m is null or m not in ('A', 'R', 'T') then
    raise exception 'Modal inválido: informe A (aéreo), R (rodoviário) ou T (todos).';
  end if;
  insert into comissao_agentes.comissao_cnpj_isento values (cnpj, m, dbo.usuario_carimbo(null), localtimestamp(0))
  on conflict do nothing;
  if not found then
    raise exception 'O CNPJ % já está isento neste modal.', cnpj;
  end if;
end $$;

-- The exemption that holds for an ND: its payer exempt for the ND's modal (air "A" or road "R"
-- by its table type), or for both ("T"); null when none.
create function comissao_agentes.isencao_nd(n dbo.nota_despacho)
returns varchar
language sql stable as $$
  select i.codigo_cnpj_cpf from comissao_agentes.comissao_cnpj_isento i
   where i.codigo_cnpj_cpf = dbo.pagador_nd(n.cif_fob, n.rem_cod_cnpj_cpf, n.dest_cod_cnpj_cpf, n.ter_cod_cnpj_cpf)
     and (i.modal = 'T' or i.modal = case when n.tipo_tabela = 'R' then 'R' else 'A' end)
   limit 1
$$;

-- The validation status of the commission entries per agent (all agents for an empty code): the
-- period they cover, how many and how much, validated when none of them is pending.
create function dbo.stored_consulta_status_validacao_comissao(sig_agente varchar(3))
returns table (sig_agente varchar(3), periodo_inicial timestamp, periodo_final timestamp, qt_total bigint,
               vl_total numeric(19,4), tp_validada varchar(3))
language sql stable as $$
  select m.sig_agente, min(m.periodo_inicial), max(m.periodo_final), count(*), coalesce(sum(m.tot_valores), 0),
         (case when bool_or(m.status = 'P') then 'Não' else 'Sim' end)::varchar(3)
    from comissao_agentes.movimentocomissao m
   where coalesce(btrim($1), '') = '' or m.sig_agente = upper(btrim($1))
   group by m.sig_agente
   order by m.sig_agente
$$;
