-- Record procedures of a road tariff's weight bands (tables in
-- parties/tables/170_transportadora_tarifas.sql); each change logs "TRD" with the band's validity.

-- A band: "I" numbers it after the last band of its validity, "A" changes it, "E" deletes it,
-- "X" deletes every band of the tariff in the band's validity (under the "Alterar" right of the
-- screen's place). The weights must not be inverted
-- and a band must not overlap another of the same validity. Gives back carrier, code and validity.
create function dbo.stored_iae_transportadora_tarifa_pesos(
  tipo varchar(1), sig_transportadora varchar(3), cod_tarifa integer, vigencia date, seq integer,
  peso_de numeric(19,4), peso_ate numeric(19,4), valor_tarifa numeric(19,4), perc_advalorem numeric(10,4),
  vl_fixo varchar(1), kg_adicional numeric(19,4), tp_calcula_por_awb boolean default false,
  session varchar(50) default null, acao_web varchar(1) default null,
  inout ret_sig_transportadora varchar(3) default null, inout ret_cod_tarifa integer default null,
  inout ret_vigencia date default null)
language plpgsql as $$
declare
  transp varchar(3) := upper(btrim(stored_iae_transportadora_tarifa_pesos.sig_transportadora));
  codigo integer := stored_iae_transportadora_tarifa_pesos.cod_tarifa;
  validade date := stored_iae_transportadora_tarifa_pesos.vigencia;
  numero integer := stored_iae_transportadora_tarifa_pesos.seq;
  de numeric(19,4) := stored_iae_transportadora_tarifa_pesos.peso_de;
  ate numeric(19,4) := stored_iae_transportadora_tarifa_pesos.peso_ate;
  outra integer;
begin
  if tipo is null or tipo not in ('I', 'A', 'E', 'X') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  elsif validade is null then
    raise exception 'Vigência inválida!';
  end if;
  perform 1 from dbo.transportadora_tarifa x where x.sig_transportadora = transp and x.cod_tarifa = codigo for update;
  if not found then
    raise exception 'Tarifa não cadastrada.';
  end if;
  if tipo = 'X' then
    perform dbo.exige_direito('OPERACIONAL', 'Tarifa', 'Geral AWB', array['Alterar']);
    delete from dbo.transportadora_tarifa_pesos p
     where p.sig_transportadora = transp and p.cod_tarifa = codigo and p.vigencia = validade;
  elsif tipo = 'E' then
    delete from dbo.transportadora_tarifa_pesos p
     where p.sig_transportadora = transp and p.cod_tarifa = codigo and p.vigencia = validade and p.seq = numero;
    if not found then
      raise exception 'Faixa de peso não cadastrada.';
    end if;
  else
    if de is null or ate is null or stored_iae_transportadora_tarifa_pesos.valor_tarifa is null
       or stored_iae_transportadora_tarifa_pesos.perc_advalorem is null then
      raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
    elsif de > ate then
      raise exception 'Peso Inicial ou Final está com Divergência.';
    elsif least(de, stored_iae_transportadora_tarifa_pesos.valor_tarifa, stored_iae_transportadora_tarifa_pesos.perc_advalorem,
                coalesce(stored_iae_transportadora_tarifa_pesos.kg_adicional, 0)) < 0 then
      raise exception 'Os valores da faixa de peso não podem ser negativos.';
    end if;
    select p.seq into outra
      from dbo.transportadora_tarifa_pesos p
     where p.sig_transportadora = transp and p.cod_tarifa = codigo and p.vigencia = validade
       and p.peso_de <= ate and de <= p.peso_ate
       and (tipo = 'I' or p.seq <> numero)
     limit 1;
    if found then
      raise exception 'A faixa de % a % kg sobrepõe a faixa % da vigência %.', trim_scale(de), trim_scale(ate), outra,
        to_char(validade, 'DD/MM/YYYY');
    end if;
    if tipo = 'I' then
      select coalesce(max(p.seq), 0) + 1 into numero
        from dbo.transportadora_tarifa_pesos p
       where p.sig_transportadora = transp and p.cod_tarifa = codigo and p.vigencia = validade;
      insert into dbo.transportadora_tarifa_pesos
        (sig_transportadora, cod_tarifa, vigencia, seq, peso_de, peso_ate, valor_tarifa, vl_fixo, perc_advalorem,
         kg_adicional, tp_calcula_por_awb)
      values (transp, codigo, validade, numero, de, ate, stored_iae_transportadora_tarifa_pesos.valor_tarifa,
              stored_iae_transportadora_tarifa_pesos.vl_fixo, stored_iae_transportadora_tarifa_pesos.perc_advalorem,
              stored_iae_transportadora_tarifa_pesos.kg_adicional,
              coalesce(stored_iae_transportadora_tarifa_pesos.tp_calcula_por_awb, false));
    else
      update dbo.transportadora_tarifa_pesos p
         set peso_de = de, peso_ate = ate, valor_tarifa = stored_iae_transportadora_tarifa_pesos.valor_tarifa,
             vl_fixo = stored_iae_transportadora_tarifa_pesos.vl_fixo,
             perc_advalorem = stored_iae_transportadora_tarifa_pesos.perc_advalorem,
             kg_adicional = stored_iae_transportadora_tarifa_pesos.kg_adicional,
             tp_calcula_por_awb = coalesce(stored_iae_transportadora_tarifa_pesos.tp_calcula_por_awb, false)
       where p.sig_transportadora = transp and p.cod_tarifa = codigo and p.vigencia = validade and p.seq = numero;
      if not found then
        raise exception 'Faixa de peso não cadastrada.';
      end if;
    end if;
  end if;
  perform tarifario.registra_alteracao_tarifario('TRD', case when tipo = 'X' then 'E' else tipo end, transp, codigo,
                                                 'PES', 'PES', validade);
  ret_sig_transportadora := transp;
  ret_cod_tarifa := codigo;
  ret_vigencia := validade;
end;
$$;

-- A band's surcharges (0: every kind).
create function dbo.gettransportadora_tarifa_pesos_generalidade(
  sig_transportadora varchar(3), cod_tarifa integer, vigencia date, seq integer,
  id_transportadora_gen_tipo integer default 0)
returns table (sig_transportadora varchar(3), cod_tarifa integer, vigencia date, seq integer,
               id_transportadora_gen_tipo integer, vl_generalidade numeric(19,4), ds_transpotadora_gen_tipo varchar(100))
language sql stable as $$
  select g.sig_transportadora, g.cod_tarifa, g.vigencia, g.seq, g.id_transportadora_gen_tipo, g.vl_generalidade,
         t.ds_transpotadora_gen_tipo
    from dbo.transportadora_tarifa_pesos_generalidade g
    join dbo.transportadora_generalidade_tipo t on t.id_transportadora_gen_tipo = g.id_transportadora_gen_tipo
   where g.sig_transportadora = upper(btrim($1)) and g.cod_tarifa = $2 and g.vigencia = $3 and g.seq = $4
     and (coalesce($5, 0) = 0 or g.id_transportadora_gen_tipo = $5)
   order by t.ds_transpotadora_gen_tipo
$$;

-- "I" gives the band a surcharge of a kind (one per kind), "E" removes it while it still holds
-- the value the clerk saw.
create function dbo.stored_iae_transportadora_tarifa_pesos_generalidade(
  tipo varchar(1), sig_transportadora varchar(3), cod_tarifa integer, vigencia date, seq integer,
  id_transportadora_gen_tipo integer, vl_generalidade numeric(19,4))
returns void
language plpgsql as $$
declare
  transp varchar(3) := upper(btrim(stored_iae_transportadora_tarifa_pesos_generalidade.sig_transportadora));
  codigo integer := stored_iae_transportadora_tarifa_pesos_generalidade.cod_tarifa;
  validade date := stored_iae_transportadora_tarifa_pesos_generalidade.vigencia;
  numero integer := stored_iae_transportadora_tarifa_pesos_generalidade.seq;
  id_tipo integer := stored_iae_transportadora_tarifa_pesos_generalidade.id_transportadora_gen_tipo;
  valor numeric(19,4) := stored_iae_transportadora_tarifa_pesos_generalidade.vl_generalidade;
  descricao varchar(100);
begin
  if tipo is null or tipo not in ('I', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  perform 1 from dbo.transportadora_tarifa_pesos p
   where p.sig_transportadora = transp and p.cod_tarifa = codigo and p.vigencia = validade and p.seq = numero for share;
  if not found then
    raise exception 'Faixa de peso não cadastrada.';
  end if;
  if tipo = 'I' then
    descricao := dbo.exige_transportadora_gen_tipo(id_tipo, 'peso');
    if valor is null or valor < 0 then
      raise exception 'Valor inválido!';
    end if;
    insert into dbo.transportadora_tarifa_pesos_generalidade
      (sig_transportadora, cod_tarifa, vigencia, seq, id_transportadora_gen_tipo, vl_generalidade)
    values (transp, codigo, validade, numero, id_tipo, valor)
    on conflict do nothing;
    if not found then
      raise exception 'O tipo % - % já tem valor nesta faixa de peso; exclua-o antes de informar outro.', id_tipo, descricao;
    end if;
  else
    delete from dbo.transportadora_tarifa_pesos_generalidade g
     where g.sig_transportadora = transp and g.cod_tarifa = codigo and g.vigencia = validade and g.seq = numero
       and g.id_transportadora_gen_tipo = id_tipo and (valor is null or g.vl_generalidade = valor);
    if not found then
      raise exception 'Generalidade não cadastrada nesta faixa de peso (excluída ou alterada por outro usuário).';
    end if;
  end if;
  perform tarifario.registra_alteracao_tarifario('TRD', tipo, transp, codigo, 'PES', 'PES', validade);
end;
$$;

-- The work table of a band import: the staged bands normalised and numbered.
create function dbo.prepara_importacao_faixas_transportadora() returns void
language plpgsql as $$
begin
  create temp table if not exists importa_faixas_transportadora as
    select * from dbo.transportadora_tarifa_pesos with no data;
  truncate importa_faixas_transportadora;
end $$;

-- STORED_IMPORTA_TARIFA_PESOS: the bands staged from a workbook in the session table
-- auxTRANSPORTADORA_TARIFA_PESOS replace, for each carrier, tariff code and validity the sheet
-- names, the bands of that validity (with their surcharges); other validities keep theirs. The
-- bands are numbered by initial weight. The first fault refuses the whole sheet (the caller's
-- transaction keeps nothing): a tariff not registered, a required value missing, inverted or
-- negative weights, two bands of one validity over each other.
create function dbo.stored_importa_tarifa_pesos()
returns void
language plpgsql as $$
declare
  falha record;
  validade record;
begin
  perform dbo.exige_direito('OPERACIONAL', 'Tarifa', 'Geral AWB', array['Alterar']);
  if to_regclass('pg_temp.auxtransportadora_tarifa_pesos') is null then
    raise exception 'A planilha de importação não foi lida.';
  end if;
  perform dbo.prepara_importacao_faixas_transportadora();
  insert into importa_faixas_transportadora
    (sig_transportadora, cod_tarifa, vigencia, seq, peso_de, peso_ate, valor_tarifa, vl_fixo, perc_advalorem,
     kg_adicional, tp_calcula_por_awb)
  select upper(btrim(a.sig_transportadora)), a.cod_tarifa, a.vigencia,
         row_number() over (partition by upper(btrim(a.sig_transportadora)), a.cod_tarifa, a.vigencia
                            order by a.peso_de, a.peso_ate),
         a.peso_de, a.peso_ate, a.valor_tarifa, upper(nullif(btrim(a.vl_fixo), '')), a.perc_advalorem,
         a.kg_adicional, false
    from pg_temp.auxtransportadora_tarifa_pesos a;
  if not found then
    raise exception 'A planilha não tem faixas de peso.';
  end if;

  select * into falha from importa_faixas_transportadora f
   where f.sig_transportadora is null or f.cod_tarifa is null or f.vigencia is null or f.peso_de is null
      or f.peso_ate is null or f.valor_tarifa is null or f.perc_advalorem is null
   limit 1;
  if found then
    raise exception 'Preenchimento obrigatório: a planilha tem uma faixa sem transportadora, tarifa, vigência, pesos, valor ou %% ad-valorem (% %, % a % kg).',
      coalesce(falha.sig_transportadora, '?'), coalesce(falha.cod_tarifa::text, '?'),
      coalesce(trim_scale(falha.peso_de)::text, '?'), coalesce(trim_scale(falha.peso_ate)::text, '?');
  end if;
  select f.sig_transportadora, f.cod_tarifa into falha from importa_faixas_transportadora f
   where not exists (select 1 from dbo.transportadora_tarifa t
                      where t.sig_transportadora = f.sig_transportadora and t.cod_tarifa = f.cod_tarifa)
   limit 1;
  if found then
    raise exception 'Tarifa % da transportadora % não cadastrada.', falha.cod_tarifa, falha.sig_transportadora;
  end if;
  select * into falha from importa_faixas_transportadora f
   where f.peso_de > f.peso_ate
      or least(f.peso_de, f.valor_tarifa, f.perc_advalorem, coalesce(f.kg_adicional, 0)) < 0
   limit 1;
  if found then
    raise exception 'Peso Inicial ou Final está com Divergência (ou valor negativo): faixa de % a % kg da tarifa % % de %.',
      trim_scale(falha.peso_de), trim_scale(falha.peso_ate), falha.sig_transportadora, falha.cod_tarifa,
      to_char(falha.vigencia, 'DD/MM/YYYY');
  end if;
  select f.*, a.peso_de as de_anterior, a.peso_ate as ate_anterior into falha
    from importa_faixas_transportadora f
    join importa_faixas_transportadora a
      on a.sig_transportadora = f.sig_transportadora and a.cod_tarifa = f.cod_tarifa and a.vigencia = f.vigencia
     and a.seq = f.seq - 1
   where f.peso_de <= a.peso_ate
   limit 1;
  if found then
    raise exception 'A faixa de % a % kg sobrepõe a faixa de % a % kg na tarifa % % de %.', trim_scale(falha.peso_de),
      trim_scale(falha.peso_ate), trim_scale(falha.de_anterior), trim_scale(falha.ate_anterior),
      falha.sig_transportadora, falha.cod_tarifa, to_char(falha.vigencia, 'DD/MM/YYYY');
  end if;

  -- Each validity replaced: its bands deleted (one history row), the sheet's inserted (one row
  -- per band).
  for validade in
    select f.sig_transportadora, f.cod_tarifa, f.vigencia, count(*)::integer as faixas
      from importa_faixas_transportadora f group by 1, 2, 3 order by 1, 2, 3
  loop
    delete from dbo.transportadora_tarifa_pesos p
     where p.sig_transportadora = validade.sig_transportadora and p.cod_tarifa = validade.cod_tarifa
       and p.vigencia = validade.vigencia;
    if found then
      perform tarifario.registra_alteracao_tarifario('TRD', 'E', validade.sig_transportadora, validade.cod_tarifa,
                                                     'PES', 'PES', validade.vigencia);
    end if;
    perform tarifario.registra_alteracoes_tarifario('TRD', 'I', validade.sig_transportadora, validade.cod_tarifa,
                                                    array_fill('PES'::varchar, array[validade.faixas]),
                                                    array_fill('PES'::varchar, array[validade.faixas]),
                                                    validade.vigencia);
  end loop;
  insert into dbo.transportadora_tarifa_pesos select * from importa_faixas_transportadora;
end;
$$;
