-- The first calculation of a session is slow: the server compiles each pricing function and plans
-- its statements on their first call in the session. The program sends this once after the login
-- without waiting for the answer, so that the clerk's first Calcular finds the session ready. It
-- runs the calculation's steps, as the program sends them for a new note, with the values of the
-- newest priced note of company group `grupo` (of any group when it has none). Nothing it does
-- stays: the whole run is undone at the end, and a step that fails is skipped. Returns how many
-- of the ten steps ran to the end (0 when there is no priced note).
create function dbo.aquece_calculo_nd(grupo integer)
returns integer
language plpgsql volatile as $$
declare
  n dbo.nota_despacho;
  pagador varchar(14);
  tipo varchar(1);
  sig varchar(3);
  modelo integer;
  cid_o integer;
  cid_d integer;
  feitos integer := 0;
  usada varchar(4);
  rota_o varchar(3);
  rota_d varchar(3);
  rota_vigencia date;
  rota_local varchar(1);
begin
  select * into n from dbo.nota_despacho x
   where x.cod_grupoempresa = grupo and x.valor_tot_frete_nd > 0
   order by x.cod_grupoempresa desc, x.numero_nd desc limit 1;
  if not found then
    select * into n from dbo.nota_despacho x
     where x.valor_tot_frete_nd > 0
     order by x.cod_grupoempresa desc, x.numero_nd desc limit 1;
    if not found then
      return 0;
    end if;
  end if;
  pagador := case n.cif_fob when 'F' then n.dest_cod_cnpj_cpf when 'T' then n.ter_cod_cnpj_cpf
                            else n.rem_cod_cnpj_cpf end;
  tipo := coalesce(nullif(btrim(n.tipo_tabela), ''), 'A');
  sig := case tipo when 'R' then n.sig_gruporodoviario when 'C' then n.sig_grupocorreio
                   when 'E' then n.sig_grupoexpressa else n.sig_grupoaerea end;
  modelo := case tipo when 'R' then n.mod_rodoviario when 'C' then n.mod_correio
                      when 'E' then n.mod_expressa else n.mod_aerea end;
  begin
    cid_o := coalesce(n.local_coleta_cod_cidade, dbo.getcidade(n.rem_cidade, n.rem_estado));
    cid_d := coalesce(n.local_entrega_cod_cidade, dbo.getcidade(n.dest_cidade, n.dest_estado));

    begin
      perform * from dbo.stored_lugares_nd(n.rem_cidade, n.rem_estado, n.dest_cidade, n.dest_estado,
                                          n.local_coleta_cod_cidade, n.local_entrega_cod_cidade, pagador, pagador,
                                          coalesce(n.status_carga, 'N'), n.num_grupo_origem, n.num_nd_origem);
      feitos := feitos + 1;
    exception when others then null;
    end;
    begin
      perform * from dbo.stored_fk_servico(
        pagador, n.rem_siglaaerea, n.dest_siglaaerea, coalesce(n.preemissao, 'N'), n.rem_localizacao,
        n.dest_localizacao, n.data_emissao,
        coalesce((select c.id_conteudo from dbo.conteudo c where c.ds_conteudo = n.conteudo limit 1), 0), true,
        n.cod_grupoempresa_coleta, n.cod_coleta, n.rem_cod_cnpj_cpf, n.dest_cod_cnpj_cpf,
        dbo.getcidade(n.rem_cidade, n.rem_estado), dbo.getcidade(n.dest_cidade, n.dest_estado),
        coalesce(n.local_coleta_cod_cnpj_cpf, ''), n.num_grupo_origem, n.num_nd_origem,
        coalesce(n.status_carga, 'N'), n.local_coleta_cod_cidade, n.local_entrega_cod_cidade,
        n.valor_tot_nota_fiscal, n.quant_tot_pesoreal, 0, null);
      feitos := feitos + 1;
    exception when others then null;
    end;
    begin
      perform * from dbo.stored_aplica_servico_nd(
        n.ext_id_servico, pagador, n.rem_cidade, n.rem_estado, n.dest_cidade, n.dest_estado, n.rem_siglaaerea,
        n.rem_localizacao, n.dest_siglaaerea, n.dest_localizacao, coalesce(n.redespacho_calc, 'N'),
        coalesce(n.kmrodado_valor, 0), coalesce(n.status_carga, 'N'), n.num_grupo_origem, n.num_nd_origem, null, null,
        null, null, null,
        pagador, tipo, sig, modelo, cid_o, cid_d, '000', null, null, n.ext_id_servico, null, false,
        n.num_grupo_origem, n.num_nd_origem, coalesce(n.status_carga, 'N'), null, null, null,
        n.data_emissao, 0, tipo, sig, modelo,
        pagador,
        n.ext_id_servico,
        pagador, n.rem_cod_cnpj_cpf, n.dest_cod_cnpj_cpf, n.ext_id_servico, n.data_emissao,
        0, null,
        pagador, tipo, coalesce(n.emergencia_valor, 0), n.ext_id_servico, 0, '', pagador,
        pagador, tipo, sig, modelo, modelo, n.quant_tot_pesoreal, n.data_emissao, n.ext_id_servico, n.dest_estado);
      feitos := feitos + 1;
    exception when others then null;
    end;
    begin
      perform dbo.getbloqueiaredespacho(pagador, tipo),
              dbo.getservicoverificaconvencionalext(tipo, coalesce(n.preemissao, 'N'), coalesce(n.kmrodado_valor, 0),
                                                    n.ext_id_servico, n.rem_localizacao, n.dest_localizacao),
              dbo.isfaturista('0', '', pagador);
      feitos := feitos + 1;
    exception when others then null;
    end;
    begin
      perform * from dbo.stored_consultas_cubagem_nd(pagador, tipo, sig, modelo, modelo, n.quant_tot_pesoreal,
                                                    n.rem_siglaaerea, n.dest_siglaaerea, n.data_emissao,
                                                    n.dest_localizacao, n.ext_id_servico, n.dest_estado);
      feitos := feitos + 1;
    exception when others then null;
    end;
    begin
      perform * from dbo.tarifa_limite_nd(tipo, sig, modelo, n.quant_tot_pesotaxado);
      feitos := feitos + 1;
    exception when others then null;
    end;
    begin
      perform (select d.desc_advalorem
                 from dbo.stored_descontos_tarifario(tipo, sig, modelo, n.rem_siglaaerea, n.dest_siglaaerea,
                                                     n.data_emissao) d),
              dbo.tarifaaplicakmrodado(tipo, sig, modelo),
              dbo.getkm(dbo.getcidadesiglaaerea(n.dest_siglaaerea), cid_d, pagador),
              dbo.getclassclientecnpj(n.rem_cod_cnpj_cpf, n.dest_cod_cnpj_cpf, pagador);
      feitos := feitos + 1;
    exception when others then null;
    end;
    begin
      perform * from dbo.stored_calcula_generalidade(
        n.sig_grupogeneralidade, n.mod_generalidade, n.data_emissao, n.rem_siglaaerea, n.dest_siglaaerea,
        coalesce(n.advalorem_calc, 'S'), 0, coalesce(n.coleta_calc, 'S'), coalesce(n.entrega_calc, 'S'),
        coalesce(n.despacho_calc, 'S'), coalesce(n.emergencia_calc, 'N'), coalesce(n.redespacho_calc, 'N'),
        coalesce(n.hotsituation_calc, 'N'), coalesce(n.suframa_calc, 'N'), coalesce(n.outros_calc, 'S'),
        coalesce(n.desconto_calc, 'S'), n.quant_tot_pesotaxado, n.valor_tot_nota_fiscal,
        coalesce(n.kmrodado_valor, 0)::integer, null, n.ext_id_servico, null, null, n.cod_coleta,
        n.cod_grupoempresa_coleta, pagador, n.rem_localizacao, n.dest_localizacao, coalesce(n.quant_pecas, 0),
        cid_o, cid_d, n.cif_fob, coalesce(n.status_carga, 'N'), n.num_grupo_origem, n.num_nd_origem,
        n.tp_dificuldade_entrega, n.dest_cod_cnpj_cpf, coalesce(n.qt_tot_nota_fiscal, 0)::integer, 0, null, null,
        null, false, null);
      feitos := feitos + 1;
    exception when others then null;
    end;
    begin
      select t.tarifa_utilizada into usada
        from dbo.stored_calcula_tarifa_nd(
        tipo, sig, modelo, n.rem_siglaaerea, n.dest_siglaaerea, n.data_emissao, n.dest_localizacao,
        n.rem_localizacao, n.quant_tot_pesotaxado, n.quant_tot_pesofaixa, coalesce(n.tarifa_calc, 'S'),
        coalesce(n.advalorem_valor, 0), 'N', pagador, n.ext_id_servico, n.cod_grupoempresa_coleta, n.cod_coleta,
        0, null, n.sig_grupogeneralidade, n.mod_generalidade, null, null, coalesce(n.status_carga, 'N'),
        n.num_grupo_origem, n.num_nd_origem, coalesce(n.quant_pecas, 0), 0, 0, n.quant_tot_pesoreal,
        n.rem_estado, n.dest_estado, null) t;
      -- A note priced by an informed value, or whose route has left its tariff, stops before the
      -- weight bands, which most notes reach: they are warmed on the newest route of its model.
      if usada is null then
        case tarifario.prefixo_tarifa(tipo)
          when 'taraerea' then
            select v.sig_origem, v.sig_destino, v.vigencia into rota_o, rota_d, rota_vigencia
              from tarifario.taraereavigencia v
             where v.sig_grupocliente = sig and v.seq_modelo = modelo and not v.desativar
             order by v.vigencia desc limit 1;
          when 'tarrod' then
            select v.sig_origem, v.sig_destino, v.vigencia into rota_o, rota_d, rota_vigencia
              from tarifario.tarrodvigencia v
             where v.sig_grupocliente = sig and v.seq_modelo = modelo and not v.desativar
             order by v.vigencia desc limit 1;
          when 'tarexpressa' then
            select v.sig_origem, v.sig_destino, v.vigencia into rota_o, rota_d, rota_vigencia
              from tarifario.tarexpressavigencia v
             where v.sig_grupocliente = sig and v.seq_modelo = modelo and not v.desativar
             order by v.vigencia desc limit 1;
          when 'tarcorreio' then
            select v.sig_origem, v.sig_destino, v.vigencia, v.localizacao into rota_o, rota_d, rota_vigencia, rota_local
              from tarifario.tarcorreiovigencia v
             where v.sig_grupocliente = sig and v.seq_modelo = modelo and not v.desativar
             order by v.vigencia desc limit 1;
          else
            rota_vigencia := null;
        end case;
        if rota_vigencia is not null then
          perform * from dbo.stored_calcula_tarifa_nd(
            tipo, sig, modelo, rota_o, rota_d, rota_vigencia, coalesce(rota_local, n.dest_localizacao),
            n.rem_localizacao, n.quant_tot_pesotaxado, n.quant_tot_pesotaxado, 'S',
            coalesce(n.advalorem_valor, 0), 'N', pagador, n.ext_id_servico, n.cod_grupoempresa_coleta, n.cod_coleta,
            0, null, n.sig_grupogeneralidade, n.mod_generalidade, null, null, coalesce(n.status_carga, 'N'),
            n.num_grupo_origem, n.num_nd_origem, coalesce(n.quant_pecas, 0), 0, 0, n.quant_tot_pesoreal,
            n.rem_estado, n.dest_estado, null);
        end if;
      end if;
      feitos := feitos + 1;
    exception when others then null;
    end;
    begin
      perform * from dbo.stored_calcula_total_nd(
        n.acrescimo_valor, n.tarifa_valor, n.advalorem_valor, n.coleta_valor, n.despacho_valor, n.entrega_valor,
        n.hotsituation_valor, n.redespacho_valor, n.suframa_valor, n.outros_valor, n.emergencia_valor,
        coalesce(n.desconto_calc, 'S'), n.desconto_valor, n.embalagem_valor, null, null, null, n.ext_valor_iss,
        n.ext_valor_icms, 0, sig, n.data_emissao, n.valor_tot_nota_fiscal);
      feitos := feitos + 1;
    exception when others then null;
    end;
    -- Undoes whatever a step may have written; the count survives.
    raise exception using errcode = 'KVAQC';
  exception when sqlstate 'KVAQC' then null;
  end;
  return feitos;
end;
$$;
