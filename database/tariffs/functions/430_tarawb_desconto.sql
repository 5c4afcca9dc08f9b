-- The differentiated discounts of the airlines' AWB route rates: a percentage from 0 to 100; a
-- discount a route points to cannot be deleted.
create function dbo.valida_tarawbdesconto(tipo varchar, linha dbo.tarawbdesconto)
returns dbo.tarawbdesconto
language plpgsql as $$
begin
  if tipo = 'E' then
    if exists (select 1 from dbo.tarawb t
                where linha.id_desconto in (t.te001_desc_id, t.te010_desc_id, t.te020_desc_id, t.te030_desc_id, t.te050_desc_id,
                                            t.te055_desc_id, t.te070_desc_id, t.te080_desc_id, t.te120_desc_id, t.te130_desc_id,
                                            t.te140_desc_id, t.te150_desc_id, t.te160_desc_id, t.te180_desc_id, t.te190_desc_id,
                                            t.te195_desc_id, t.te200_desc_id, t.te210_desc_id, t.te220_desc_id, t.te240_desc_id,
                                            t.tx_min_desc_id)) then
      raise exception 'O desconto % não pode ser excluído: há trechos de tarifas AWB que o aplicam.', linha.id_desconto;
    end if;
    return linha;
  end if;
  if linha.tx_desconto is null or linha.tx_desconto not between 0 and 100 then
    raise exception '%% Desconto: informe um percentual de 0 a 100.';
  end if;
  if tipo = 'I' then
    linha.id_desconto := nullif(linha.id_desconto, 0);
  end if;
  return linha;
end;
$$;
do $$ begin perform dbo.cria_stored_iae('dbo.tarawbdesconto', 'ret_id_desconto', 'Desconto'); end $$;
