-- What the vehicle pay screen calls: the pay's save (the user's remark and the manifest type),
-- its manual items within the table's maximum, its homologation, the manifest's operating
-- figures, the manifest types and the pay search. Every procedure checks again, with the user of
-- the session, the status rules and the named rights of "Remuneração de Veículos".

-- A named right of the pay screens for the session's user: true unless it answers "N" (the
-- owner and administrators always pass).
create function dbo.pag_agregado_direito(desc_nivel3 varchar, desc_nivel4 varchar)
returns boolean
language plpgsql stable as $$
declare
  quem record;
begin
  if dbo.sessao_privilegiada() then
    return true;
  end if;
  select * into quem from dbo.exige_identidade();
  return dbo.getacessonivelmenu(quem.cod_grupoempresa, quem.usuario, 'Operacional', 'Operação',
                                pag_agregado_direito.desc_nivel3, pag_agregado_direito.desc_nivel4) = 'S';
end;
$$;

-- The pay with its driver, locked, or an error; refuses changes to a cancelled or paid pay and,
-- with `itens`, to a homologated one.
create function dbo.pag_agregado_para_alterar(cpf varchar, pagamento bigint, itens boolean)
returns dbo.pag_agregado
language plpgsql as $$
declare
  p dbo.pag_agregado;
begin
  perform dbo.exige_usuario();
  select * into p from dbo.pag_agregado x
   where x.id_pag_agregado = pagamento and x.cpf_motorista = btrim(cpf) for update;
  if not found then
    raise exception 'Pagamento não cadastrado(a).';
  end if;
  if p.status = 'C' then
    raise exception 'O pagamento está cancelado! Alterações não são permitidas!';
  elsif p.status = 'P' then
    raise exception 'O Romaneio está com o status Pago! Alterações não são permitidas!';
  elsif p.status = 'B' then
    raise exception 'O pagamento está banido! Alterações não são permitidas!';
  elsif itens and p.status = 'H' then
    raise exception 'O pagamento está homologado! Alterações não são permitidas!';
  end if;
  return p;
end;
$$;

-- The manifest types a pay may name: those of this system's manifests (`romaneio.tp_oper`) or,
-- for any other system, the VEV WEB types ("id - description").
create function dbo.stored_pag_agregado_tp_rol(id_sistema smallint)
returns table (tipo_rol varchar(255))
language sql stable as $$
  (select dbo.pag_agregado_tipo_rol_palavra(l) from unnest(array['C', 'A', 'E', 'T', 'D']) with ordinality u(l, n)
    where stored_pag_agregado_tp_rol.id_sistema = 1 order by n)
  union all
  (select dbo.pag_agregado_tipo_rol_vev(t) from vev.tbdromaneiotipo t
    where stored_pag_agregado_tp_rol.id_sistema <> 1 order by t.id_tpromaneio)
$$;

create function dbo.stored_pag_agregado_tp_rol_selecionado(cod_grupo_empresa_romaneio integer, cod_romaneio integer,
                                                          id_sistema smallint)
returns table (tipo_rol varchar(255))
language sql stable as $$
  select dbo.pag_agregado_tipo_rol_palavra(r.tp_oper) from dbo.romaneio r
   where stored_pag_agregado_tp_rol_selecionado.id_sistema = 1
     and r.cod_grp_emp_origem = stored_pag_agregado_tp_rol_selecionado.cod_grupo_empresa_romaneio
     and r.numero_seq = stored_pag_agregado_tp_rol_selecionado.cod_romaneio
  union all
  select dbo.pag_agregado_tipo_rol_vev(t) from vev.tbdromaneio r join vev.tbdromaneiotipo t using (id_tpromaneio)
   where stored_pag_agregado_tp_rol_selecionado.id_sistema <> 1
     and r.id_grupo = stored_pag_agregado_tp_rol_selecionado.cod_grupo_empresa_romaneio
     and r.cd_romaneio = stored_pag_agregado_tp_rol_selecionado.cod_romaneio
$$;

-- Changes the manifest's type for its pay (the right "Altera Tipo de Romaneio"): a type word of
-- this system's manifests, or "id - description" of a VEV WEB type.
create function dbo.stored_pag_agregado_altera_tipo_rol(cpf_motorista varchar(11), cod_grupo_empresa_romaneio integer,
                                                       cod_romaneio integer, id_sistema smallint, tipo_rol varchar(255))
returns void
language plpgsql as $$
declare
  letra varchar(1);
  tipo_vev integer;
begin
  perform dbo.exige_usuario();
  if not dbo.pag_agregado_direito('Remuneração de Veículos', 'Altera Tipo de Romaneio') then
    raise exception 'O usuário não tem direito de alterar o tipo de romaneio.' using errcode = '42501';
  end if;
  if not exists (select 1 from dbo.pag_agregado p
                  where p.cpf_motorista = btrim(stored_pag_agregado_altera_tipo_rol.cpf_motorista)
                    and p.cod_grupo_empresa_romaneio = stored_pag_agregado_altera_tipo_rol.cod_grupo_empresa_romaneio
                    and p.cod_romaneio = stored_pag_agregado_altera_tipo_rol.cod_romaneio
                    and p.id_sistema = stored_pag_agregado_altera_tipo_rol.id_sistema
                    and p.status not in ('C', 'P', 'B')) then
    raise exception 'Pagamento não cadastrado(a) ou sem alterações permitidas.';
  end if;
  if stored_pag_agregado_altera_tipo_rol.id_sistema = 1 then
    letra := dbo.pag_agregado_tipo_rol_letra(tipo_rol);
    if letra is null then
      raise exception 'Tipo de romaneio não cadastrado: %.', stored_pag_agregado_altera_tipo_rol.tipo_rol;
    end if;
    update dbo.romaneio r set tp_oper = letra
     where r.cod_grp_emp_origem = stored_pag_agregado_altera_tipo_rol.cod_grupo_empresa_romaneio
       and r.numero_seq = stored_pag_agregado_altera_tipo_rol.cod_romaneio and r.tp_oper is distinct from letra;
  else
    select t.id_tpromaneio into tipo_vev from vev.tbdromaneiotipo t
     where dbo.pag_agregado_tipo_rol_vev(t) = btrim(stored_pag_agregado_altera_tipo_rol.tipo_rol);
    if tipo_vev is null then
      raise exception 'Tipo de romaneio não cadastrado: %.', stored_pag_agregado_altera_tipo_rol.tipo_rol;
    end if;
    update vev.tbdromaneio r set id_tpromaneio = tipo_vev
     where r.id_grupo = stored_pag_agregado_altera_tipo_rol.cod_grupo_empresa_romaneio
       and r.cd_romaneio = stored_pag_agregado_altera_tipo_rol.cod_romaneio;
  end if;
end;
$$;

-- Saves a pay ('A': only the user's remark, frozen once filled when the pay has a manual item;
-- the manifest type goes through stored_pag_agregado_altera_tipo_rol) or deletes it ('E', not
-- once homologated). `tipo_rol` comes back as given.
create function dbo.stored_iae_pag_agregado(
  tipo varchar(1), cpf_motorista varchar(11), id_pag_agregado bigint, cod_grupo_empresa_romaneio integer,
  cod_romaneio integer, placa_veiculo varchar(8), status varchar(1), km_excedente numeric(19,4),
  vl_total numeric(19,4), id_pag_agregado_remuneracao_vigencia integer, modelo_veiculo varchar(5),
  tipo_veiculo varchar(50), hr_extra numeric(19,4), data_homologacao timestamp, usua_homologacao varchar(10),
  op_real integer, dt_inclusao timestamp, usua_inclusao varchar(10), inout ret_id_pag_agregado bigint,
  id_sistema smallint, dt_emissao_rol timestamp, interior boolean, km_rodado_rol numeric(19,4),
  km_acumulado_mes numeric(19,4), inout tipo_rol varchar(255), observacao_usuario varchar(1000))
language plpgsql as $$
declare
  p dbo.pag_agregado;
  nova varchar(1000) := nullif(btrim(stored_iae_pag_agregado.observacao_usuario), '');
begin
  p := dbo.pag_agregado_para_alterar(cpf_motorista, id_pag_agregado, tipo = 'E');
  ret_id_pag_agregado := p.id_pag_agregado;
  if tipo = 'E' then
    delete from dbo.pag_agregado x where x.id_pag_agregado = p.id_pag_agregado;
    return;
  elsif tipo <> 'A' then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if nova is distinct from p.observacao_usuario and nullif(btrim(p.observacao_usuario), '') is not null
     and exists (select 1 from dbo.pag_agregado_item i
                  where i.id_pag_agregado = p.id_pag_agregado and coalesce(i.automatico, 0) = 0) then
    raise exception 'A observação do usuário não pode mais ser alterada.';
  end if;
  update dbo.pag_agregado x set observacao_usuario = nova where x.id_pag_agregado = p.id_pag_agregado;
end;
$$;

-- The table's maximum unit value of an item type for a pay: the validity's value, or the type's
-- own when the validity has none (0: no maximum).
create function dbo.pag_agregado_valor_maximo(pagamento bigint, tipo integer)
returns numeric(19,4)
language sql stable as $$
  select coalesce(nullif(dbo.getpagagregadovalorunitario(p.id_pag_agregado_remuneracao_vigencia, t.id_pag_agregado_tipo,
                                                         p.id_pag_agregado), 0), t.vl_uni, 0)
    from dbo.pag_agregado_tipo t, dbo.pag_agregado p
   where t.id_pag_agregado_tipo = tipo and p.id_pag_agregado = pagamento
$$;

-- Adds ('I') a manual item, numbered by the database, or removes ('E') item `seq` of its type;
-- the unit value may not exceed the table's maximum, except for drivers of kind TERCEIRO. The
-- pay's total follows.
create function dbo.stored_iae_pag_agregado_item(
  tipo varchar(1), cpf_motorista varchar(11), id_pag_agregado bigint, seq integer, id_pag_agregado_tipo integer,
  qtd numeric(19,4), vl_uni numeric(19,4), vl_total numeric(19,4), usua_inclusao varchar(10), dt_inclusao timestamp)
returns void
language plpgsql as $$
declare
  p dbo.pag_agregado;
  maximo numeric(19,4);
begin
  p := dbo.pag_agregado_para_alterar(cpf_motorista, id_pag_agregado, true);
  if tipo = 'E' then
    delete from dbo.pag_agregado_item i
     where i.id_pag_agregado = p.id_pag_agregado and i.seq = stored_iae_pag_agregado_item.seq
       and i.id_pag_agregado_tipo = stored_iae_pag_agregado_item.id_pag_agregado_tipo;
    if not found then
      raise exception 'Ítem do pagamento não cadastrado(a).';
    end if;
  elsif tipo = 'I' then
    if not exists (select 1 from dbo.pag_agregado_tipo t
                    where t.id_pag_agregado_tipo = stored_iae_pag_agregado_item.id_pag_agregado_tipo) then
      raise exception 'Tipo de pagamento não cadastrado.';
    end if;
    if coalesce(qtd, 0) = 0 then
      raise exception 'Informe a quantidade do ítem.';
    end if;
    maximo := dbo.pag_agregado_valor_maximo(p.id_pag_agregado, stored_iae_pag_agregado_item.id_pag_agregado_tipo);
    if coalesce(vl_uni, 0) > maximo and maximo <> 0
       and coalesce((select m.tp_motorista from dbo.motorista m where m.cpf = p.cpf_motorista), '') <> 'T' then
      raise exception 'O Valor unitário não pode ser maior do que o valor da tabela. Valor Inserido: % - Valor Máximo permitido: %',
        to_char(vl_uni, 'FM999G999G990D00'), to_char(maximo, 'FM999G999G990D00');
    end if;
    insert into dbo.pag_agregado_item (id_pag_agregado, seq, cpf_motorista, id_pag_agregado_tipo, qtd, vl_uni, vl_total,
                                       usua_inclusao, dt_inclusao, automatico)
    select p.id_pag_agregado, coalesce(max(i.seq), 0) + 1, p.cpf_motorista, stored_iae_pag_agregado_item.id_pag_agregado_tipo,
           stored_iae_pag_agregado_item.qtd, coalesce(stored_iae_pag_agregado_item.vl_uni, 0),
           round(stored_iae_pag_agregado_item.qtd * coalesce(stored_iae_pag_agregado_item.vl_uni, 0), 2),
           left(dbo.getusuariosessao(), 10),
           localtimestamp(0), 0
      from dbo.pag_agregado_item i where i.id_pag_agregado = p.id_pag_agregado;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  perform dbo.pag_agregado_soma_total(p.id_pag_agregado);
end;
$$;

-- Homologates a liberated or recalculated pay of some value (the right "Homologação"), or with
-- `remover_homologacao` gives a homologated pay back as liberated.
create function dbo.stored_pag_agregado_homologacao(cpf_motorista varchar(11), id_pag_agregado bigint,
                                                    usuario varchar(10) default null,
                                                    remover_homologacao boolean default false)
returns void
language plpgsql as $$
declare
  p dbo.pag_agregado;
begin
  p := dbo.pag_agregado_para_alterar(cpf_motorista, id_pag_agregado, false);
  if not dbo.pag_agregado_direito('Remuneração de Veículos', 'Homologação') then
    raise exception 'O usuário não tem direito de homologar pagamentos.' using errcode = '42501';
  end if;
  if coalesce(remover_homologacao, false) then
    if p.status <> 'H' then
      raise exception 'O pagamento não está homologado!';
    end if;
    update dbo.pag_agregado x set status = 'L', data_homologacao = null, usua_homologacao = null
     where x.id_pag_agregado = p.id_pag_agregado;
    return;
  end if;
  if p.status = 'H' then
    raise exception 'O pagamento está homologado! Não é permitido homologar novamente!';
  end if;
  if dbo.pag_agregado_soma_total(p.id_pag_agregado) = 0 then
    raise exception 'O Pagamento não pode ser homologado, pois o valor está zerado! ROL %', p.cod_romaneio;
  end if;
  update dbo.pag_agregado x set status = 'H', data_homologacao = localtimestamp(0),
                                usua_homologacao = left(dbo.getusuariosessao(), 10)
   where x.id_pag_agregado = p.id_pag_agregado;
end;
$$;

-- The manifest's operating figures beside its pay: helpers, operations planned, the share done,
-- the cubed weight carried and its share of the vehicle's capacity, the hours worked (hh:mm),
-- arrival and closing, and the share of the items closed (done or with an occurrence).
create function dbo.stored_pag_agregado_informacoes_complementares(cod_grupo_empresa_romaneio integer,
                                                                   cod_romaneio integer, id_sistema smallint)
returns table (qt_ajud integer, op_prog integer, perf_op numeric(19,2), peso_cubado numeric(19,4), aprov numeric(19,2),
               hr_trab varchar(5), dt_chegada timestamp, dh_baixa timestamp, perf_baixa numeric(19,2))
language sql stable as $$
  select (case when r.ajud_carga1 is null then 0 else 1 end + case when r.ajud_carga2 is null then 0 else 1 end
          + case when r.ajud_carga3 is null then 0 else 1 end + case when r.ajud_carga4 is null then 0 else 1 end),
         i.programadas::integer,
         case when i.programadas > 0 then round(100.0 * i.feitas / i.programadas, 2) else 0 end,
         i.cubado,
         case when coalesce(mv.quant_capacidade, 0) > 0 then round(100.0 * i.cubado / mv.quant_capacidade, 2) else 0 end,
         case when r.dt_chegada is null then null
              else to_char(justify_hours(r.dt_chegada - r.emissao), 'HH24:MI')::varchar(5) end,
         r.dt_chegada, r.dh_baixa,
         case when i.programadas > 0 then round(100.0 * i.baixadas / i.programadas, 2) else 0 end
    from dbo.romaneio r
    left join dbo.veiculo v on v.placa = btrim(r.placa)
    left join dbo.modeloveiculo mv on mv.sigla = v.sig_modeloveiculo
    cross join lateral (
      select count(*) as programadas, count(*) filter (where x.realizada = 'S') as feitas,
             count(*) filter (where x.realizada = 'S' or x.codigo_ocorr is not null) as baixadas,
             coalesce(sum(greatest(coalesce(x.peso, 0), coalesce(x.cubagem, 0))), 0) as cubado
        from dbo.romaneioitem x where x.cod_grp_emp_origem = r.cod_grp_emp_origem and x.numero_seq = r.numero_seq) i
   where stored_pag_agregado_informacoes_complementares.id_sistema = 1
     and r.cod_grp_emp_origem = stored_pag_agregado_informacoes_complementares.cod_grupo_empresa_romaneio
     and r.numero_seq = stored_pag_agregado_informacoes_complementares.cod_romaneio
  union all
  select 0, w.qt_operacoes,
         case when w.qt_operacoes > 0 then round(100.0 * w.qt_operacoes_realizadas / w.qt_operacoes, 2) else 0 end,
         0::numeric(19,4), 0::numeric(19,2),
         case when w.dt_chegada is null then null
              else to_char(justify_hours(w.dt_chegada - w.dt_emissao), 'HH24:MI')::varchar(5) end,
         w.dt_chegada, null::timestamp, 0::numeric(19,2)
    from vev.tbdromaneio w
   where stored_pag_agregado_informacoes_complementares.id_sistema <> 1
     and w.id_grupo = stored_pag_agregado_informacoes_complementares.cod_grupo_empresa_romaneio
     and w.cd_romaneio = stored_pag_agregado_informacoes_complementares.cod_romaneio
$$;

-- The word of a pay status letter (empty for any other letter).
create function dbo.pag_agregado_status_descricao(status varchar)
returns varchar(20)
language sql immutable as $$
  select case status when 'L' then 'LIBERADO' when 'R' then 'RECALCULADO' when 'H' then 'HOMOLOGADO'
                     when 'P' then 'PAGO' when 'C' then 'CANCELADO' when 'B' then 'BANIDO' else '' end::varchar(20)
$$;

-- The pay search: pays by driver (tax id or name, as typed: the caller adds the wildcards) and
-- manifest number, newest first.
create function dbo.stored_fk_pag_agregado(session varchar(20), cpf_motorista varchar(11), cod_romaneio integer,
                                           nome_motorista varchar(100))
returns table ("ID" bigint, "CPF Motorista" varchar(11), "Nome Motorista" varchar(100), "Grupo" integer, "ROL" integer,
               "Placa" varchar(8), "Status" varchar(20), "Vl Total" numeric(19,4), "Dt Emissão ROL" timestamp)
language sql stable as $$
  select p.id_pag_agregado, p.cpf_motorista, m.nome::varchar(100), p.cod_grupo_empresa_romaneio, p.cod_romaneio,
         p.placa_veiculo, dbo.pag_agregado_status_descricao(p.status), p.vl_total, p.dt_emissao_rol
    from dbo.pag_agregado p
    left join dbo.motorista m on m.cpf = p.cpf_motorista
   where (coalesce(btrim(stored_fk_pag_agregado.cpf_motorista), '') = ''
          or p.cpf_motorista like btrim(stored_fk_pag_agregado.cpf_motorista))
     and (stored_fk_pag_agregado.cod_romaneio is null or p.cod_romaneio = stored_fk_pag_agregado.cod_romaneio)
     and (coalesce(btrim(stored_fk_pag_agregado.nome_motorista), '') = ''
          or m.nome ilike btrim(stored_fk_pag_agregado.nome_motorista))
   order by p.dt_emissao_rol desc nulls last, p.id_pag_agregado desc
   limit 1000
$$;
