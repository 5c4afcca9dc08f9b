-- Record procedures of a road tariff's weight bands (tables in
-- parties/tables/170_transportadora_tarifas.sql); each change logs "TRD" with the band's validity.

-- A band: "I" numbers it after the last band of its validity, "A" changes it, "E" deletes it,
-- "X" deletes every band of the tariff in the band's validity. The weights must not be inverted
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
    perform dbo.exige_direito('OPERACIONAL', 'Tarifa', 'CIA', array['Alterar'], 'Rodoviária/Redespacho');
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
