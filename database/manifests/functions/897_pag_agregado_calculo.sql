-- The computation of a contracted driver's pay per manifest: the pay is created, in the same
-- transaction, when a manifest is liquidated with a driver or vehicle that has a remuneration
-- table, and computed again on request while it is liberated or recalculated. The rules and
-- worked examples are in database/manifests/PAGAMENTO.md; the item types applied are the seeded
-- automatic ones, by id:
--   1 km up to 500, 2 km above 500, 3 daily, 4 extra daily, 5 overtime, 6 overtime at 100 %,
--   7 meal, 8 operation band, 9 health plan, 10 advertising.

-- The validity of a remuneration table in force on a day: the latest that starts on or before it.
create function dbo.pag_agregado_vigencia_em(remuneracao integer, dia date)
returns integer
language sql stable as $$
  select v.id_pag_agregado_remuneracao_vigencia from dbo.pag_agregado_remuneracao_vigencia v
   where v.id_pag_agregado_remuneracao = remuneracao and v.dt_vigencia <= dia
   order by v.dt_vigencia desc limit 1
$$;

-- The first day of the franchise month holding `dia`: day `primeiro` of the month (the first of
-- the month for 0 or 1; the month's last day when it is shorter), or of the month before when
-- `dia` comes earlier.
create function dbo.pag_agregado_inicio_mes_franquia(dia date, primeiro integer)
returns date
language plpgsql immutable as $$
declare
  mes date := date_trunc('month', dia)::date;
  inicio date;
begin
  if coalesce(primeiro, 0) <= 1 then
    return mes;
  end if;
  inicio := least(mes + (primeiro - 1), (mes + interval '1 month' - interval '1 day')::date);
  if dia >= inicio then
    return inicio;
  end if;
  mes := (mes - interval '1 month')::date;
  return least(mes + (primeiro - 1), (mes + interval '1 month' - interval '1 day')::date);
end;
$$;

-- The vehicle's category, as the pay screens show it.
create function dbo.getcategoriaveiculo(placa varchar)
returns varchar(50)
language sql stable as $$
  select c.ds_categoria from dbo.veiculo v join dbo.veiculo_categoria c on c.id_categoria = v.id_categoria
   where v.placa = upper(btrim(getcategoriaveiculo.placa))
$$;

-- The table's unit value of an item type for a pay (0 when the table has none): the rates of the
-- validity, and for the operation band the value of the band holding the pay's operations.
create function dbo.getpagagregadovalorunitario(vigencia integer, tipo integer, pagamento bigint)
returns numeric(19,4)
language plpgsql stable as $$
declare
  v dbo.pag_agregado_remuneracao_vigencia;
  resultado numeric(19,4);
begin
  select * into v from dbo.pag_agregado_remuneracao_vigencia x where x.id_pag_agregado_remuneracao_vigencia = vigencia;
  if not found then
    return 0;
  end if;
  resultado := case tipo
    when 1 then v.valor_km_ate_500_km
    when 2 then v.valor_km_acima_de_500_km
    when 3 then v.valor_diaria_normal
    when 4 then v.valor_diaria_extra
    when 5 then v.valor_hora_extra_normal
    when 6 then v.valor_hora_extra_acrescimo_100
    when 7 then v.valor_da_refeicao
    when 8 then (select f.valor from dbo.pag_agregado_remuneracao_faixa f
                   join dbo.pag_agregado p on p.id_pag_agregado = pagamento
                  where f.id_pag_agregado_remuneracao_vigencia = vigencia
                    and p.op_real between f.faixa_ini and f.faixa_fim
                  order by f.faixa_ini limit 1)
    when 9 then v.valor_plano_saude
    when 10 then v.valor_propaganda
  end;
  return coalesce(resultado, 0);
end;
$$;

-- A number of the calculation's remark as the clerk reads it: decimal comma, no trailing zeros.
create function dbo.pag_agregado_texto_numero(valor numeric)
returns text
language sql immutable as $$
  select replace(trim_scale(round(valor, 2))::text, '.', ',')
$$;

-- Adds an automatic item when its type applies automatically and the item has a value.
create function dbo.pag_agregado_item_automatico(pagamento bigint, cpf varchar, tipo integer, quantidade numeric,
                                                 unitario numeric, usuario varchar)
returns void
language plpgsql as $$
begin
  if coalesce(quantidade, 0) = 0 or coalesce(unitario, 0) = 0 then
    return;
  end if;
  if not exists (select 1 from dbo.pag_agregado_tipo t
                  where t.id_pag_agregado_tipo = tipo and t.aplicacao_automatica) then
    return;
  end if;
  insert into dbo.pag_agregado_item (id_pag_agregado, seq, cpf_motorista, id_pag_agregado_tipo, qtd, vl_uni, vl_total,
                                     usua_inclusao, dt_inclusao, automatico)
  select pagamento, coalesce(max(i.seq), 0) + 1, cpf, tipo, round(quantidade, 4), unitario,
         round(quantidade * unitario, 2), left(usuario, 10), localtimestamp(0), 1
    from dbo.pag_agregado_item i where i.id_pag_agregado = pagamento;
end;
$$;

-- The pay's total: the sum of its items, kept in the pay.
create function dbo.pag_agregado_soma_total(pagamento bigint)
returns numeric(19,4)
language plpgsql as $$
declare
  total numeric(19,4);
begin
  select coalesce(sum(i.vl_total), 0) into total from dbo.pag_agregado_item i where i.id_pag_agregado = pagamento;
  update dbo.pag_agregado p set vl_total = total where p.id_pag_agregado = pagamento;
  return total;
end;
$$;

-- Computes a pay from its manifest, its driver and the validity in force at the manifest's issue:
-- the figures of the pay and its automatic items (replaced; manual items stay), then the total.
create function dbo.pag_agregado_calcula(pagamento bigint, usuario varchar)
returns void
language plpgsql as $$
declare
  p dbo.pag_agregado;
  r dbo.romaneio;
  w vev.tbdromaneio;
  m dbo.motorista;
  v dbo.pag_agregado_remuneracao_vigencia;
  remuneracao integer;
  dia date;
  km_rol numeric(19,4);
  km_excecao numeric(19,4);
  km numeric(19,4);
  antes numeric(19,4);
  excedente numeric(19,4);
  acumulado_mes numeric(19,4);
  inicio_mes date;
  horas numeric(19,4);
  expediente numeric(19,4);
  extra numeric(19,4) := 0;
  domingo_feriado boolean;
  primeira_do_dia boolean;
  dias_extras integer;
  operacoes integer;
  obs text;
begin
  select * into p from dbo.pag_agregado x where x.id_pag_agregado = pagamento for update;
  if p.id_sistema = 1 then
    select * into r from dbo.romaneio x
     where x.cod_grp_emp_origem = p.cod_grupo_empresa_romaneio and x.numero_seq = p.cod_romaneio;
    operacoes := (select count(*) from dbo.romaneioitem i
                   where i.cod_grp_emp_origem = r.cod_grp_emp_origem and i.numero_seq = r.numero_seq
                     and i.realizada = 'S');
  else
    -- A VEV WEB manifest: its figures in the places this system's manifest keeps them.
    select * into w from vev.tbdromaneio x where x.id_grupo = p.cod_grupo_empresa_romaneio and x.cd_romaneio = p.cod_romaneio;
    r.cod_grp_emp_origem := w.id_grupo;
    r.numero_seq := w.cd_romaneio;
    r.emissao := w.dt_emissao;
    r.dt_chegada := w.dt_chegada;
    r.placa := w.placa;
    r.odom_inicial := w.km_inicial;
    r.odom_final := w.km_final;
    r.tp_rol := case when w.tp_viagem then 'V' else 'R' end;
    operacoes := coalesce(w.qt_operacoes_realizadas, 0);
  end if;
  select * into m from dbo.motorista x where x.cpf = p.cpf_motorista;
  dia := coalesce(r.emissao, p.dt_emissao_rol)::date;
  remuneracao := coalesce(m.id_pag_agregado_remuneracao,
                          (select x.id_pag_agregado_remuneracao from dbo.veiculo x where x.placa = btrim(r.placa)));
  select * into v from dbo.pag_agregado_remuneracao_vigencia x
   where x.id_pag_agregado_remuneracao_vigencia = dbo.pag_agregado_vigencia_em(remuneracao, dia);

  delete from dbo.pag_agregado_item i where i.id_pag_agregado = pagamento and i.automatico = 1;

  km_rol := greatest(coalesce(r.odom_final - r.odom_inicial, 0), 0);
  horas := coalesce(round(extract(epoch from (r.dt_chegada - r.emissao)) / 3600.0, 2), 0);
  horas := greatest(horas, 0);

  if v.id_pag_agregado_remuneracao_vigencia is null then
    update dbo.pag_agregado x set
      id_pag_agregado_remuneracao_vigencia = null, km_rodado_rol = km_rol, km_excedente = 0, km_acumulado_mes = 0,
      hr_trabalhadas = horas, hr_extra = 0, op_real = operacoes, dt_emissao_rol = r.emissao,
      interior = (r.tp_rol = 'V'),
      observacao = format('Nenhuma vigência da remuneração em vigor em %s.', to_char(dia, 'DD/MM/YYYY'))
    where x.id_pag_agregado = pagamento;
    perform dbo.pag_agregado_soma_total(pagamento);
    return;
  end if;

  -- The km considered: the km run, or the greatest km agreed for a client of the manifest.
  select max(e.qtd_km) into km_excecao
    from dbo.pag_agregado_remuneracao_vigencia_km_excecao e
   where e.id_pag_agregado_remuneracao_vigencia = v.id_pag_agregado_remuneracao_vigencia
     and p.id_sistema = 1
     and exists (select 1 from dbo.romaneioitem i
                  where i.cod_grp_emp_origem = r.cod_grp_emp_origem and i.numero_seq = r.numero_seq
                    and e.cod_cnpj_cpf in (i.cnpj_rem_dest, i.cnpj_dest));
  km := greatest(km_rol, coalesce(km_excecao, 0));

  -- The km of the driver's earlier pays in the franchise period (the day, the franchise month or
  -- none for a trip), then the excess over the franchise that this manifest brings.
  inicio_mes := dbo.pag_agregado_inicio_mes_franquia(dia, v.primeiro_dia_franquia);
  select coalesce(sum(o.km_rodado_rol) filter (where o.dt_emissao_rol::date = dia), 0),
         coalesce(sum(o.km_rodado_rol), 0)
    into antes, acumulado_mes
    from dbo.pag_agregado o
   where o.cpf_motorista = p.cpf_motorista and o.id_pag_agregado <> pagamento and o.status not in ('C', 'B')
     and o.dt_emissao_rol >= inicio_mes and o.dt_emissao_rol < (inicio_mes + interval '1 month')
     and (o.dt_emissao_rol, o.id_pag_agregado) < (r.emissao, pagamento);
  if v.tp_franquia = 'M' then
    antes := acumulado_mes;
  elsif v.tp_franquia = 'V' then
    antes := 0;
  end if;
  excedente := greatest(antes + km - v.franquia_km, 0) - greatest(antes - v.franquia_km, 0);
  acumulado_mes := acumulado_mes + km;

  primeira_do_dia := not exists (
    select 1 from dbo.pag_agregado o
     where o.cpf_motorista = p.cpf_motorista and o.id_pag_agregado <> pagamento and o.status not in ('C', 'B')
       and o.dt_emissao_rol >= dia and o.dt_emissao_rol < dia + 1
       and (o.dt_emissao_rol, o.id_pag_agregado) < (r.emissao, pagamento));
  dias_extras := greatest(coalesce(r.dt_chegada::date - dia, 0), 0);

  if coalesce(m.paga_hora_extra, false) and m.expediente_ini ~ '^\d{2}:\d{2}$' and m.expediente_fim ~ '^\d{2}:\d{2}$' then
    expediente := extract(epoch from (m.expediente_fim::time - m.expediente_ini::time)) / 3600.0;
    if expediente > 0 then
      extra := greatest(horas - expediente, 0);
    end if;
  end if;
  domingo_feriado := extract(dow from dia) = 0
                     or exists (select 1 from dbo.feriado f where f.data::date = dia and not f.fim_de_semana);

  update dbo.pag_agregado x set
    id_pag_agregado_remuneracao_vigencia = v.id_pag_agregado_remuneracao_vigencia, km_rodado_rol = km,
    km_excedente = excedente, km_acumulado_mes = acumulado_mes, hr_trabalhadas = horas, hr_extra = extra,
    op_real = operacoes, dt_emissao_rol = r.emissao, interior = (r.tp_rol = 'V')
  where x.id_pag_agregado = pagamento;

  perform dbo.pag_agregado_item_automatico(pagamento, p.cpf_motorista, 1, least(excedente, 500), v.valor_km_ate_500_km, usuario);
  perform dbo.pag_agregado_item_automatico(pagamento, p.cpf_motorista, 2, greatest(excedente - 500, 0),
                                           v.valor_km_acima_de_500_km, usuario);
  perform dbo.pag_agregado_item_automatico(pagamento, p.cpf_motorista, 3, case when primeira_do_dia then 1 else 0 end,
                                           v.valor_diaria_normal, usuario);
  perform dbo.pag_agregado_item_automatico(pagamento, p.cpf_motorista, 4, dias_extras, v.valor_diaria_extra, usuario);
  perform dbo.pag_agregado_item_automatico(pagamento, p.cpf_motorista, case when domingo_feriado then 6 else 5 end, extra,
                                           case when domingo_feriado then v.valor_hora_extra_acrescimo_100
                                                else v.valor_hora_extra_normal end, usuario);
  perform dbo.pag_agregado_item_automatico(pagamento, p.cpf_motorista, 7,
                                           case when coalesce(m.reembolsa_refeicao, false) then 1 else 0 end,
                                           v.valor_da_refeicao, usuario);
  perform dbo.pag_agregado_item_automatico(pagamento, p.cpf_motorista, 8, 1,
                                           dbo.getpagagregadovalorunitario(v.id_pag_agregado_remuneracao_vigencia, 8, pagamento),
                                           usuario);

  obs := format('Vigência %s; KM rodado %s, considerado %s; franquia %s KM %s; excedente %s; horas %s, extras %s%s; operações %s.',
                to_char(v.dt_vigencia, 'DD/MM/YYYY'), dbo.pag_agregado_texto_numero(km_rol), dbo.pag_agregado_texto_numero(km),
                dbo.pag_agregado_texto_numero(v.franquia_km),
                case v.tp_franquia when 'D' then 'por dia' when 'M' then 'por mês' else 'por viagem' end,
                dbo.pag_agregado_texto_numero(excedente), dbo.pag_agregado_texto_numero(horas),
                dbo.pag_agregado_texto_numero(extra), case when domingo_feriado then ' (100%)' else '' end, operacoes);
  update dbo.pag_agregado x set observacao = left(obs, 2000) where x.id_pag_agregado = pagamento;
  perform dbo.pag_agregado_soma_total(pagamento);
end;
$$;

-- The pay of a manifest done, of this system (1) or of the VEV WEB system (2): created liberated
-- ("L") for its driver when the driver or the vehicle has a remuneration table; a manifest already
-- paid keeps its pay.
create function dbo.pag_agregado_gera(sistema smallint, grupo integer, numero integer, motorista varchar, chapa varchar,
                                      emissao timestamp)
returns bigint
language plpgsql as $$
declare
  novo bigint;
begin
  if coalesce(btrim(motorista), '') = '' then
    return null;
  end if;
  if not exists (select 1 from dbo.motorista m where m.cpf = btrim(motorista) and m.id_pag_agregado_remuneracao is not null)
     and not exists (select 1 from dbo.veiculo v where v.placa = btrim(chapa) and v.id_pag_agregado_remuneracao is not null) then
    return null;
  end if;
  insert into dbo.pag_agregado (cpf_motorista, cod_grupo_empresa_romaneio, cod_romaneio, id_sistema, placa_veiculo,
                                modelo_veiculo, status, dt_emissao_rol, usua_inclusao)
  select btrim(motorista), pag_agregado_gera.grupo, pag_agregado_gera.numero, pag_agregado_gera.sistema, btrim(chapa),
         v.sig_modeloveiculo, 'L', pag_agregado_gera.emissao,
         left(dbo.getusuariosessao(), 10)
    from (select 1) um left join dbo.veiculo v on v.placa = btrim(chapa)
  on conflict (id_sistema, cod_grupo_empresa_romaneio, cod_romaneio, cpf_motorista) do nothing
  returning id_pag_agregado into novo;
  if novo is not null then
    perform dbo.pag_agregado_calcula(novo, coalesce(dbo.getusuariosessao(), 'SISTEMA'));
  end if;
  return novo;
end;
$$;

create function dbo.pag_agregado_gera_do_romaneio(grupo integer, numero integer)
returns bigint
language plpgsql as $$
declare
  r dbo.romaneio;
begin
  select * into r from dbo.romaneio x where x.cod_grp_emp_origem = grupo and x.numero_seq = numero;
  if not found then
    return null;
  end if;
  return dbo.pag_agregado_gera(1::smallint, grupo, numero, r.cpf_motorista, r.placa, r.emissao);
end;
$$;

create function dbo.romaneio_liquidado_gera_pag_agregado()
returns trigger
language plpgsql as $$
begin
  perform dbo.pag_agregado_gera_do_romaneio(new.cod_grp_emp_origem, new.numero_seq);
  return null;
end;
$$;

create trigger romaneio_liquidado_pag_agregado after update of status on dbo.romaneio
  for each row when (new.status = 'E' and old.status is distinct from 'E')
  execute function dbo.romaneio_liquidado_gera_pag_agregado();

-- A VEV WEB manifest done ("EFETUADO", status 2) pays its driver as this system's liquidation does.
create function dbo.romaneio_vev_efetuado_gera_pag_agregado()
returns trigger
language plpgsql as $$
begin
  perform dbo.pag_agregado_gera(2::smallint, new.id_grupo, new.cd_romaneio, new.cpf_motorista, new.placa, new.dt_emissao);
  return null;
end;
$$;

create trigger romaneio_vev_efetuado_pag_agregado after insert or update of id_status on vev.tbdromaneio
  for each row when (new.id_status = 2)
  execute function dbo.romaneio_vev_efetuado_gera_pag_agregado();

-- Computes a liberated or recalculated pay again: its automatic items are replaced, the manual
-- ones stay, and the pay becomes recalculated ("R").
create function dbo.stored_pag_agregado_recalcula(cpf_motorista varchar(11), id_pag_agregado bigint,
                                                  usua_inclusao varchar(10) default null)
returns void
language plpgsql as $$
declare
  quem varchar := left(dbo.getusuariosessao(), 10);
  situacao char(1);
begin
  perform dbo.exige_usuario();
  select p.status into situacao from dbo.pag_agregado p
   where p.id_pag_agregado = stored_pag_agregado_recalcula.id_pag_agregado
     and p.cpf_motorista = stored_pag_agregado_recalcula.cpf_motorista
   for update;
  if not found then
    raise exception 'Pagamento não cadastrado(a).';
  end if;
  if situacao not in ('L', 'R') then
    raise exception 'O pagamento precisa estar liberado para ser calculado!';
  end if;
  perform dbo.pag_agregado_calcula(stored_pag_agregado_recalcula.id_pag_agregado, quem);
  update dbo.pag_agregado p set status = 'R' where p.id_pag_agregado = stored_pag_agregado_recalcula.id_pag_agregado;
end;
$$;

-- The pay's total, summed again from its items.
create function dbo.stored_pag_agregado_atualiza_total(cpf_motorista varchar(11), id_pag_agregado bigint,
                                                       inout valor_total numeric(19,4) default null)
language plpgsql as $$
begin
  if not exists (select 1 from dbo.pag_agregado p
                  where p.id_pag_agregado = stored_pag_agregado_atualiza_total.id_pag_agregado
                    and p.cpf_motorista = stored_pag_agregado_atualiza_total.cpf_motorista) then
    raise exception 'Pagamento não cadastrado(a).';
  end if;
  valor_total := dbo.pag_agregado_soma_total(stored_pag_agregado_atualiza_total.id_pag_agregado);
end;
$$;
