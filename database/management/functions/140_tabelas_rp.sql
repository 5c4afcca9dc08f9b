-- Record procedures of the result-analysis parameter tables ("Tabelas do RP").

select dbo.cria_stored_iae('dbo.custo_coleta_entrega_vigencia', 'ret_id_vigencia', 'Vigência');
select dbo.cria_stored_iae('dbo.custo_km_rodado_vigencia', 'ret_id_vigencia', 'Vigência');
select dbo.cria_stored_iae('dbo.custo_imposto_estrutura_vigencia', 'ret_id_vigencia', 'Vigência');

-- A cost row always belongs to an existing validity.
create function dbo.valida_custo_km_rodado(tipo varchar, linha dbo.custo_km_rodado)
returns dbo.custo_km_rodado
language plpgsql as $$
begin
  if tipo = 'I' and not exists (select 1 from dbo.custo_km_rodado_vigencia v where v.id_vigencia = linha.id_vigencia) then
    raise exception 'Selecione uma vigência.';
  end if;
  if tipo = 'I' and linha.id_servico is null then
    raise exception 'Informe o serviço.';
  end if;
  return linha;
end $$;
select dbo.cria_stored_iae('dbo.custo_km_rodado', 'ret_id_vigencia', 'Custo KM Rodado');

create function dbo.valida_custo_imposto_estrutura(tipo varchar, linha dbo.custo_imposto_estrutura)
returns dbo.custo_imposto_estrutura
language plpgsql as $$
begin
  if tipo = 'I' and not exists (select 1 from dbo.custo_imposto_estrutura_vigencia v
                                 where v.id_vigencia = linha.id_vigencia) then
    raise exception 'Selecione uma vigência.';
  end if;
  return linha;
end $$;
select dbo.cria_stored_iae('dbo.custo_imposto_estrutura', 'ret_id_vigencia', 'Faixa de Imposto x Estrutura');

-- Pick-up and delivery costs of an airport code in a validity. "I" adds a row stamped with the
-- server clock and the session's user (each add is a row of its own); "A" changes the values of
-- the code's newest row in the validity; "E" deletes the row of the code and inclusion moment.
create function dbo.stored_iae_custo_coleta_entrega(tipo varchar(1), sig_aerea varchar(3), data_inclusao timestamp,
                                                    ate_5 numeric, de_6_a_10 numeric, maior_10 numeric,
                                                    excedente numeric, fiorino numeric, van numeric, toco numeric,
                                                    truck numeric, usuario varchar(10), id_vigencia integer,
                                                    session varchar(50) default null,
                                                    acao_web varchar(1) default null)
returns void
language plpgsql as $$
declare
  v_sigla varchar(3) := upper(btrim(stored_iae_custo_coleta_entrega.sig_aerea));
  alvo timestamp;
begin
  if coalesce(v_sigla, '') = '' then
    raise exception 'Informe a sigla aérea.';
  end if;
  case stored_iae_custo_coleta_entrega.tipo
  when 'I' then
    if not exists (select 1 from dbo.custo_coleta_entrega_vigencia v
                    where v.id_vigencia = stored_iae_custo_coleta_entrega.id_vigencia) then
      raise exception 'Selecione uma vigência.';
    end if;
    if not exists (select 1 from dbo.siglaaerea s where s.sigla = v_sigla) then
      raise exception 'Sigla Aérea % não cadastrada.', v_sigla;
    end if;
    insert into dbo.custo_coleta_entrega (sig_aerea, data_inclusao, ate_5, de_6_a_10, maior_10, excedente, fiorino,
                                          van, toco, truck, usuario, id_vigencia)
    values (v_sigla, greatest(clock_timestamp()::timestamp(3),
                            (select max(c.data_inclusao) + interval '1 millisecond' from dbo.custo_coleta_entrega c
                              where c.sig_aerea = v_sigla)),
            coalesce(stored_iae_custo_coleta_entrega.ate_5, 0), coalesce(stored_iae_custo_coleta_entrega.de_6_a_10, 0),
            coalesce(stored_iae_custo_coleta_entrega.maior_10, 0), coalesce(stored_iae_custo_coleta_entrega.excedente, 0),
            coalesce(stored_iae_custo_coleta_entrega.fiorino, 0), coalesce(stored_iae_custo_coleta_entrega.van, 0),
            coalesce(stored_iae_custo_coleta_entrega.toco, 0), coalesce(stored_iae_custo_coleta_entrega.truck, 0),
            dbo.usuario_carimbo(stored_iae_custo_coleta_entrega.usuario), stored_iae_custo_coleta_entrega.id_vigencia);
  when 'A' then
    select max(c.data_inclusao) into alvo from dbo.custo_coleta_entrega c
     where c.sig_aerea = v_sigla and c.id_vigencia = stored_iae_custo_coleta_entrega.id_vigencia;
    if alvo is null then
      raise exception 'Custo da sigla % não cadastrado nesta vigência.', v_sigla;
    end if;
    update dbo.custo_coleta_entrega c
       set ate_5 = coalesce(stored_iae_custo_coleta_entrega.ate_5, c.ate_5),
           de_6_a_10 = coalesce(stored_iae_custo_coleta_entrega.de_6_a_10, c.de_6_a_10),
           maior_10 = coalesce(stored_iae_custo_coleta_entrega.maior_10, c.maior_10),
           excedente = coalesce(stored_iae_custo_coleta_entrega.excedente, c.excedente),
           fiorino = coalesce(stored_iae_custo_coleta_entrega.fiorino, c.fiorino),
           van = coalesce(stored_iae_custo_coleta_entrega.van, c.van),
           toco = coalesce(stored_iae_custo_coleta_entrega.toco, c.toco),
           truck = coalesce(stored_iae_custo_coleta_entrega.truck, c.truck)
     where c.sig_aerea = v_sigla and c.data_inclusao = alvo;
  when 'E' then
    delete from dbo.custo_coleta_entrega c
     where c.sig_aerea = v_sigla and c.data_inclusao = stored_iae_custo_coleta_entrega.data_inclusao;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_custo_coleta_entrega.tipo;
  end case;
end $$;

-- Creates the period of the two dates (day/month/year texts, the last day whole) or refreshes
-- it, and writes one row per client group that has its tax updated by the result analysis:
-- `total` is the freight of the group's dispatch notes (paid by its members) issued in the
-- period, cancelled ones apart; the flag says whether it exceeds 20,000; `imposto` is the tax
-- fraction of the revenue band of "Imposto x Estrutura" in force at the period's start (the
-- first band whose limit reaches the total, else the highest band; zero without bands).
create function dbo.stored_atualiza_custo_imposto_grupo_cliente(dt_ini varchar(10), dt_fim varchar(10),
                                                                usuario varchar(10))
returns void
language plpgsql as $$
declare
  inicio timestamp;
  fim timestamp;
  periodo integer;
  vigencia integer;
begin
  begin
    inicio := to_date(btrim(dt_ini), 'DD/MM/YYYY');
    fim := to_date(btrim(dt_fim), 'DD/MM/YYYY') + interval '1 day' - interval '1 second';
  exception when others then
    raise exception 'Período inválido: % a %.', dt_ini, dt_fim;
  end;
  if to_char(inicio, 'DD/MM/YYYY') <> btrim(dt_ini) or to_char(fim, 'DD/MM/YYYY') <> btrim(dt_fim) then
    raise exception 'Período inválido: % a %.', dt_ini, dt_fim;
  end if;
  if fim < inicio then
    raise exception 'O período final deve ser posterior ao inicial.';
  end if;
  insert into dbo.custo_imposto_periodo as p (periodo_inicio, periodo_fim) values (inicio, fim)
  on conflict (periodo_inicio, periodo_fim) do update set periodo_inicio = excluded.periodo_inicio
  returning p.seq into periodo;
  select v.id_vigencia into vigencia from dbo.custo_imposto_estrutura_vigencia v
   where v.dt_vigencia <= inicio order by v.dt_vigencia desc, v.id_vigencia desc limit 1;

  delete from dbo.custo_imposto_grupo_cliente c where c.seq_periodo = periodo;
  -- One pass over the period's notes (by their issue date), summed per group of their payer.
  with fretes as (
    select m.sig_grupocliente as sigla, sum(nd.valor_tot_frete_nd) as total
      from dbo.nota_despacho nd
      join dbo.grupocliente_cliente m
        on m.codigo_cnpj_cpf = dbo.pagador_nd(nd.cif_fob, nd.rem_cod_cnpj_cpf, nd.dest_cod_cnpj_cpf,
                                              nd.ter_cod_cnpj_cpf)
     where nd.data_emissao between inicio and fim
       and coalesce(nd.status, 'L') <> 'C'
     group by m.sig_grupocliente)
  insert into dbo.custo_imposto_grupo_cliente (seq_periodo, sigla_grupo_cliente, data_inclusao, total, imposto,
                                               faturamento_acima_20_mil, usuario)
  select periodo, g.sigla, localtimestamp(0), t.total,
         coalesce((select e.impostos from dbo.custo_imposto_estrutura e
                    where e.id_vigencia = vigencia
                    order by (e.faturamento_ate >= t.total) desc,
                             case when e.faturamento_ate >= t.total then e.faturamento_ate end,
                             e.faturamento_ate desc
                    limit 1), 0),
         t.total > 20000, dbo.usuario_carimbo(stored_atualiza_custo_imposto_grupo_cliente.usuario)
    from dbo.grupocliente g
    left join fretes f on f.sigla = g.sigla
    cross join lateral (select coalesce(f.total, 0)::numeric(19,4) as total) t
   where g.rp_atualiza_imposto;
end $$;

create function dbo.stored_exclui_custo_imposto_grupo_cliente(seq integer)
returns void
language sql as $$
  delete from dbo.custo_imposto_periodo p where p.seq = stored_exclui_custo_imposto_grupo_cliente.seq;
$$;

-- Alters the rate of a client group in a period ("A", the only action of the screen).
create function dbo.stored_iae_custo_imposto_grupo_cliente(tipo varchar(1), seq_periodo integer,
                                                           sigla_grupo_cliente varchar(3), imposto numeric,
                                                           session varchar(50) default null,
                                                           acao_web varchar(1) default null)
returns void
language plpgsql as $$
begin
  if stored_iae_custo_imposto_grupo_cliente.tipo <> 'A' then
    raise exception 'Tipo de operação inválido: %.', stored_iae_custo_imposto_grupo_cliente.tipo;
  end if;
  update dbo.custo_imposto_grupo_cliente c
     set imposto = coalesce(stored_iae_custo_imposto_grupo_cliente.imposto, 0),
         usuario = dbo.usuario_carimbo(null)
   where c.seq_periodo = stored_iae_custo_imposto_grupo_cliente.seq_periodo
     and c.sigla_grupo_cliente = upper(btrim(stored_iae_custo_imposto_grupo_cliente.sigla_grupo_cliente));
  if not found then
    raise exception 'Grupo de cliente % não calculado neste período.',
      stored_iae_custo_imposto_grupo_cliente.sigla_grupo_cliente;
  end if;
end $$;

select dbo.cria_stored_iae('dbo.custo_classificacao_coleta_consolidada_periodo', 'ret_seq', 'Período');

create function dbo.valida_custo_classificacao_coleta_consolidada(tipo varchar,
                                                                  linha dbo.custo_classificacao_coleta_consolidada)
returns dbo.custo_classificacao_coleta_consolidada
language plpgsql as $$
begin
  if tipo = 'I' and not exists (select 1 from dbo.custo_classificacao_coleta_consolidada_periodo p
                                 where p.seq = linha.seq_periodo) then
    raise exception 'Selecione um período.';
  end if;
  linha.sigla_grupo_cliente := upper(btrim(linha.sigla_grupo_cliente));
  linha.uf := upper(btrim(linha.uf));
  linha.sigla_filial_coleta := nullif(btrim(linha.sigla_filial_coleta), '');
  return linha;
end $$;
select dbo.cria_stored_iae('dbo.custo_classificacao_coleta_consolidada', 'ret_seq', 'Classificação');

-- Copies into a period (the newest one when none is given) the rows of the period registered
-- before it, adding what it lacks.
create function dbo.stored_copia_custo_classificacao_coleta_consolidada(seq_periodo integer default null)
returns void
language plpgsql as $$
declare
  destino dbo.custo_classificacao_coleta_consolidada_periodo;
  origem integer;
begin
  select * into destino from dbo.custo_classificacao_coleta_consolidada_periodo p
   where p.seq = coalesce(stored_copia_custo_classificacao_coleta_consolidada.seq_periodo,
                          (select max(q.seq) from dbo.custo_classificacao_coleta_consolidada_periodo q));
  if destino.seq is null then
    raise exception 'Período não cadastrado.';
  end if;
  select p.seq into origem from dbo.custo_classificacao_coleta_consolidada_periodo p
   where p.seq <> destino.seq and (p.periodo_inicio, p.seq) < (destino.periodo_inicio, destino.seq)
   order by p.periodo_inicio desc, p.seq desc limit 1;
  insert into dbo.custo_classificacao_coleta_consolidada (seq_periodo, sigla_grupo_cliente, sigla_filial_coleta,
                                                          cod_cidade_origem, aplicar_custo_transferencia,
                                                          aplicar_metade_custo_estrutura, aplicar_trecho_inverso, uf,
                                                          id_servico)
  select destino.seq, c.sigla_grupo_cliente, c.sigla_filial_coleta, c.cod_cidade_origem, c.aplicar_custo_transferencia,
         c.aplicar_metade_custo_estrutura, c.aplicar_trecho_inverso, c.uf, c.id_servico
    from dbo.custo_classificacao_coleta_consolidada c
   where c.seq_periodo = origem
     and not exists (select 1 from dbo.custo_classificacao_coleta_consolidada d
                      where d.seq_periodo = destino.seq and d.sigla_grupo_cliente = c.sigla_grupo_cliente
                        and d.sigla_filial_coleta is not distinct from c.sigla_filial_coleta
                        and d.cod_cidade_origem is not distinct from c.cod_cidade_origem
                        and d.uf is not distinct from c.uf and d.id_servico is not distinct from c.id_servico);
end $$;

select dbo.cria_stored_iae('dbo.custo_pa_periodo', 'ret_seq', 'Período');

-- An attendant row belongs to an existing period; on insert the database counts the days of the
-- period with dispatch notes paid by the group's members (cancelled ones apart), restricted to the
-- row's collection branch, city and service when given: weekdays in `qtd_dias_operacao`,
-- Saturdays and Sundays in `qt_operacoes_periodo_fds`.
create function dbo.valida_custo_pa(tipo varchar, linha dbo.custo_pa)
returns dbo.custo_pa
language plpgsql as $$
declare
  periodo dbo.custo_pa_periodo;
begin
  if tipo <> 'I' then
    return linha;
  end if;
  select * into periodo from dbo.custo_pa_periodo p where p.seq = linha.seq_periodo;
  if periodo.seq is null then
    raise exception 'Selecione um período.';
  end if;
  linha.sigla_grupo_cliente := upper(btrim(linha.sigla_grupo_cliente));
  linha.sigla_filial_coleta := nullif(btrim(linha.sigla_filial_coleta), '');
  linha.uf := upper(btrim(linha.uf));
  select count(distinct d.dia) filter (where extract(isodow from d.dia) < 6),
         count(distinct d.dia) filter (where extract(isodow from d.dia) >= 6)
    into linha.qtd_dias_operacao, linha.qt_operacoes_periodo_fds
    from (select nd.data_emissao::date as dia
            from dbo.nota_despacho nd
            join dbo.grupocliente_cliente m
              on m.codigo_cnpj_cpf = dbo.pagador_nd(nd.cif_fob, nd.rem_cod_cnpj_cpf, nd.dest_cod_cnpj_cpf,
                                                    nd.ter_cod_cnpj_cpf)
             and m.sig_grupocliente = linha.sigla_grupo_cliente
           where nd.data_emissao >= periodo.periodo_inicio
             and nd.data_emissao < periodo.periodo_fim::date + 1
             and coalesce(nd.status, 'L') <> 'C'
             and (linha.sigla_filial_coleta is null or nd.sigla_grupoempresa = linha.sigla_filial_coleta)
             and (linha.cod_cidade_origem is null or nd.local_coleta_cod_cidade = linha.cod_cidade_origem)
             and (linha.id_servico is null or nd.ext_id_servico = linha.id_servico)) d;
  return linha;
end $$;
select dbo.cria_stored_iae('dbo.custo_pa', 'ret_seq', 'Custo com Atendente');

create function dbo.valida_custo_pa_fds(tipo varchar, linha dbo.custo_pa_fds)
returns dbo.custo_pa_fds
language plpgsql as $$
begin
  if tipo = 'I' and not exists (select 1 from dbo.custo_pa_periodo p where p.seq = linha.seq_periodo) then
    raise exception 'Selecione um período.';
  end if;
  return linha;
end $$;
select dbo.cria_stored_iae('dbo.custo_pa_fds', 'ret_id_seq', 'Custo FDS');

select dbo.cria_stored_iae('dbo.custo_escolta_mes_periodo', 'ret_seq', 'Período');

-- An escort row belongs to an existing period. On insert the database reads the period's
-- dispatch notes paid by members of the group (and of the group it is consolidated with),
-- cancelled ones apart, restricted to the row's collection branch, city and service when given:
-- the days with notes and the taxed kilos per such day, weekdays and weekends apart, and the
-- expense and revenue prorated over the period's calendar days by the days with operations.
create function dbo.valida_custo_escolta_mes(tipo varchar, linha dbo.custo_escolta_mes)
returns dbo.custo_escolta_mes
language plpgsql as $$
declare
  periodo dbo.custo_escolta_mes_periodo;
  kg numeric;
  kg_fds numeric;
  dias_periodo integer;
begin
  if tipo <> 'I' then
    return linha;
  end if;
  select * into periodo from dbo.custo_escolta_mes_periodo p where p.seq = linha.seq_periodo;
  if periodo.seq is null then
    raise exception 'Selecione um período.';
  end if;
  linha.sigla_grupo_cliente := upper(btrim(linha.sigla_grupo_cliente));
  linha.consolidar_com_grupo := nullif(upper(btrim(linha.consolidar_com_grupo)), '');
  linha.sigla_filial_coleta := nullif(btrim(linha.sigla_filial_coleta), '');
  linha.uf := upper(btrim(linha.uf));
  select count(distinct n.dia) filter (where not n.fds), coalesce(sum(n.kg) filter (where not n.fds), 0),
         count(distinct n.dia) filter (where n.fds), coalesce(sum(n.kg) filter (where n.fds), 0)
    into linha.qt_operacoes_periodo, kg, linha.qt_operacoes_periodo_fds, kg_fds
    from (select nd.data_emissao::date as dia, extract(isodow from nd.data_emissao) >= 6 as fds,
                 coalesce(nd.quant_tot_pesotaxado, 0) as kg
            from dbo.nota_despacho nd
           where nd.data_emissao >= periodo.periodo_inicio
             and nd.data_emissao < periodo.periodo_fim::date + 1
             and coalesce(nd.status, 'L') <> 'C'
             and dbo.pagador_nd(nd.cif_fob, nd.rem_cod_cnpj_cpf, nd.dest_cod_cnpj_cpf, nd.ter_cod_cnpj_cpf)
                 in (select m.codigo_cnpj_cpf from dbo.grupocliente_cliente m
                      where m.sig_grupocliente in (linha.sigla_grupo_cliente, linha.consolidar_com_grupo))
             and (linha.sigla_filial_coleta is null or nd.sigla_grupoempresa = linha.sigla_filial_coleta)
             and (linha.id_cidade_origem is null or nd.local_coleta_cod_cidade = linha.id_cidade_origem)
             and (linha.id_servico is null or nd.ext_id_servico = linha.id_servico)) n;
  linha.kg_peso_taxado_periodo := round(kg / nullif(linha.qt_operacoes_periodo, 0), 4);
  linha.kg_peso_taxado_periodo_fds := round(kg_fds / nullif(linha.qt_operacoes_periodo_fds, 0), 4);
  dias_periodo := periodo.periodo_fim::date - periodo.periodo_inicio::date + 1;
  linha.valor_despesa_calculado_periodo := round(coalesce(linha.valor_despesa, 0)
                                                 * (linha.qt_operacoes_periodo + linha.qt_operacoes_periodo_fds)
                                                 / dias_periodo, 4);
  linha.valor_receita_calculado_periodo := round(coalesce(linha.valor_receita, 0)
                                                 * (linha.qt_operacoes_periodo + linha.qt_operacoes_periodo_fds)
                                                 / dias_periodo, 4);
  return linha;
end $$;
select dbo.cria_stored_iae('dbo.custo_escolta_mes', 'ret_seq', 'Escolta');
