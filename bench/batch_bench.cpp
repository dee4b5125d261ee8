// quelbor-calc --csv throughput on a generated batch.
